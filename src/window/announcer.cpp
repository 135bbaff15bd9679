// Showing and taking away the window's notices.
#include "window/announcer.h"

#include <utility>

#include "window/window.h"

namespace pp {

void Announcer::announce(const std::string& text, std::uint64_t now_ms, std::uint64_t shown_ms) {
  notice_.show(text, now_ms, shown_ms);
  window_.setNotice(noticeImage(text, font16_));
  changed_ = true;
}

void Announcer::expire(std::uint64_t now_ms) {
  if (!notice_.expire(now_ms)) return;
  window_.setNotice(panel_);
  changed_ = true;
}

void Announcer::withdraw() {
  // With no notice up, changed_ is left alone and no needless redraw follows.
  if (notice_.text().empty()) return;
  notice_ = Notice{};
  window_.setNotice(panel_);
  changed_ = true;
}

void Announcer::setPanel(Frame panel) {
  panel_ = std::move(panel);
  // While a notice shows, the new panel is only kept; expire() or withdraw() puts it up later.
  if (!notice_.text().empty()) return;
  window_.setNotice(panel_);
  changed_ = true;
}

bool Announcer::takeChange() {
  // Reading clears the flag, so several changes between two calls are reported as one.
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace pp
