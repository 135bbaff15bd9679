// The numbering check of what one device receives: every sender (a device in
// one session, the session being 8 random bytes a page load or a window's
// start) numbers its messages from 1; a message is fresh when its number is
// above the sender's highest yet, or one of the 64 below it not seen yet.
// Ask `fresh` before the signature is checked, and `see` only after: a
// message that is not its sender's changes nothing.
#pragma once

#include <cstdint>
#include <deque>

#include "table/wire.h"

namespace pp::table {

class Numbering {
 public:
  static constexpr std::uint32_t kWindow = 64;
  // Each device's latest sessions, and the devices heard latest.
  static constexpr std::size_t kSessionsPerDevice = 8;
  static constexpr std::size_t kDevices = 256;

  bool fresh(const Device& device, const Session& session, std::uint32_t number) const;
  void see(const Device& device, const Session& session, std::uint32_t number);

 private:
  struct Window {
    Device device{};
    Session session{};
    std::uint32_t top = 0;
    std::uint64_t seen = 0;  // bit k: top - k was seen
  };
  const Window* find(const Device& device, const Session& session) const;
  Window& added(const Device& device, const Session& session);

  std::deque<Window> windows_;  // the latest heard last
};

}  // namespace pp::table
