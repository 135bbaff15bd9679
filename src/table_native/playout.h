// The host's frames on a guest's clock. Frames that came in one message play
// at the spacing they had on the host: the first at once when nothing plays,
// the next ones as far after it as on the host. A batch sent for a key shows
// everything held before it at once, so a key's answer never waits behind an
// animation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "table/wire.h"

namespace pp::table_native {

class Playout {
 public:
  // `show` draws one frame, in order.
  explicit Playout(std::function<void(const table::Frame&)> show) : show_(std::move(show)) {}

  void add(std::vector<table::Frame> frames, bool catch_up, double now_us);
  // A tone scheduled to end at this device's `end_us`.
  void sounds(double end_us) { sounds_until_us_ = std::max(sounds_until_us_, end_us); }
  // Shows what is due by `now_us`.
  void run(double now_us);
  void clear() { queue_.clear(); }
  // This device's time of the host's `host_us`.
  double localUs(double host_us) const { return host_us + shift_us_; }
  // When the next frame is due; nothing queued: -1.
  double nextDue_us() const { return queue_.empty() ? -1 : localUs(queue_.front().host_now_us); }

 private:
  void showAll();

  std::function<void(const table::Frame&)> show_;
  std::deque<table::Frame> queue_;
  double shift_us_ = 0;
  double sounds_until_us_ = -1e18;
};

}  // namespace pp::table_native
