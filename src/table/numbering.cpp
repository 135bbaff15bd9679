#include "table/numbering.h"

#include <algorithm>

namespace pp::table {

const Numbering::Window* Numbering::find(const Device& device, const Session& session) const {
  for (const Window& w : windows_)
    if (w.device == device && w.session == session) return &w;
  return nullptr;
}

bool Numbering::fresh(const Device& device, const Session& session, std::uint32_t number) const {
  if (number == 0) return false;
  const Window* w = find(device, session);
  if (!w || number > w->top) return true;
  const std::uint32_t back = w->top - number;
  return back < kWindow && (w->seen & (std::uint64_t{1} << back)) == 0;
}

// A new sender's window; a device's oldest session and then the device heard
// longest ago make room. One device's new sessions so never push out
// another's, which a replay of that other's old messages would need.
Numbering::Window& Numbering::added(const Device& device, const Session& session) {
  const auto sessions = std::count_if(windows_.begin(), windows_.end(),
                                      [&](const Window& w) { return w.device == device; });
  if (static_cast<std::size_t>(sessions) >= kSessionsPerDevice) {
    windows_.erase(std::find_if(windows_.begin(), windows_.end(),
                                [&](const Window& w) { return w.device == device; }));
  } else if (windows_.size() >= kDevices * kSessionsPerDevice) {
    const Device oldest = windows_.front().device;
    std::erase_if(windows_, [&](const Window& w) { return w.device == oldest; });
  }
  windows_.push_back(Window{device, session, 0, 0});
  return windows_.back();
}

void Numbering::see(const Device& device, const Session& session, std::uint32_t number) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) {
    return w.device == device && w.session == session;
  });
  Window w = it == windows_.end() ? Window{device, session, 0, 0} : *it;
  if (it != windows_.end()) windows_.erase(it);
  if (number > w.top) {
    const std::uint32_t shift = number - w.top;
    w.seen = shift >= kWindow ? 1 : (w.seen << shift | 1);
    w.top = number;
  } else {
    w.seen |= std::uint64_t{1} << (w.top - number);
  }
  // The latest heard last, so the device heard longest ago goes first.
  added(device, session) = w;
}

}  // namespace pp::table
