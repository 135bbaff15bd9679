// Playing the host's frames at their spacing.
#include "table_native/playout.h"

namespace pp::table_native {

void Playout::add(std::vector<table::Frame> frames, bool catch_up, double now_us) {
  if (frames.empty()) return;
  if (catch_up) showAll();
  const double lag_us = now_us - frames.front().host_now_us;
  const bool idle = queue_.empty() && now_us >= sounds_until_us_;
  // While tones still sound the clock only moves later, keeping their order.
  shift_us_ = idle || catch_up ? lag_us : std::max(shift_us_, lag_us);
  for (table::Frame& frame : frames) queue_.push_back(std::move(frame));
  run(now_us);
}

void Playout::run(double now_us) {
  while (!queue_.empty() && localUs(queue_.front().host_now_us) <= now_us) {
    const table::Frame frame = std::move(queue_.front());
    queue_.pop_front();
    show_(frame);
  }
}

void Playout::showAll() {
  while (!queue_.empty()) {
    const table::Frame frame = std::move(queue_.front());
    queue_.pop_front();
    show_(frame);
  }
}

}  // namespace pp::table_native
