// What the host holds for every guest and has not sent yet: the screen's
// frames, the seats when they changed and the acks of the guests' keys, sent
// together as one frames message. An animation then costs the relay a
// message a batch rather than one for every step of it.
#pragma once

#include <map>

#include "table/wire.h"

namespace pp::table {

class Outbox {
 public:
  static constexpr std::size_t kMaxFrames = 64;
  // Well under the relay's payload limit, however badly the frames deflate.
  static constexpr std::size_t kMaxBytes = 48 * 1024;

  // Whether `frame` still goes into the batch held now; a first always does.
  bool fits(const Frame& frame) const;
  void add(Frame frame);
  void setSeats(Seats seats) { seats_ = std::move(seats); }
  void ack(std::uint8_t guest, std::uint32_t key) { acks_[guest] = key; }
  bool empty() const { return frames_.empty() && !seats_ && acks_.empty(); }
  std::size_t frames() const { return frames_.size(); }
  // The message's body; the outbox is empty after it.
  Frames take(bool catch_up);

 private:
  std::vector<Frame> frames_;
  std::size_t bytes_ = 0;
  std::optional<Seats> seats_;
  std::map<std::uint8_t, std::uint32_t> acks_;  // guest -> its last key that arrived
};

}  // namespace pp::table
