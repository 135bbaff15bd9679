/*
 * Gathers frames, seats and acks until the caller takes them all as one message, with a running
 * estimate of the frames' size to close a batch.
 */
#include "table/outbox.h"

namespace pp::table {
namespace {

// About what a frame takes in the message, before it is deflated.
std::size_t frameBytes(const Frame& f) {
  std::size_t bytes = 20 + 12 * f.tones.size();
  for (const Rectangle& r : f.rectangles) bytes += 8 + r.bytes.size();
  return bytes + (f.state ? f.state->record.size() + f.state->program.size() + 4 : 1);
}

}  // namespace

bool Outbox::fits(const Frame& frame) const {
  return frames_.empty() ||
         (frames_.size() < kMaxFrames && bytes_ + frameBytes(frame) <= kMaxBytes);
}

// Checks no limit: ask fits() first.
void Outbox::add(Frame frame) {
  bytes_ += frameBytes(frame);
  frames_.push_back(std::move(frame));
}

Frames Outbox::take(bool catch_up) {
  Frames body{std::move(frames_), catch_up, std::move(seats_), {}};
  for (const auto& [guest, key] : acks_) body.acks.push_back(Ack{guest, key});
  frames_.clear();
  bytes_ = 0;
  // A moved-from optional still holds a value, so without this empty() would stay false.
  seats_.reset();
  acks_.clear();
  return body;
}

}  // namespace pp::table
