// Finding what changed on screen and drawing only that.
#include "window/shown_picture.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "runtime/segment.h"
#include "window/blink.h"
#include "window/picture_changes.h"
#include "window/window.h"

namespace pp {

ShownPicture::Source ShownPicture::sourceOf(const Segment& segment, std::uint64_t now_ms) {
  const ScreenMode mode = segment.screen.mode;
  const bool cursor = segment.cursor_shown.load() != 0;
  return Source{
      segment.video_generation.load(std::memory_order_acquire),
      mode,
      !hasBlinkingCells(segment, mode) || blinkVisible(now_ms),
      cursor,
      cursor ? segment.screen.cursor_row : std::int8_t{0},
      cursor ? segment.screen.cursor_column : std::int8_t{0},
      cursor ? static_cast<std::uint8_t>(segment.screen.foreground & 15) : std::uint8_t{0}};
}

void ShownPicture::update(const Segment& segment, HostWindow& window, std::uint64_t now_ms,
                          bool notice_changed) {
  const Source now = sourceOf(segment, now_ms);
  const bool changed = !shown_ || !(*shown_ == now);
  if (!changed && !needs_present_ && !notice_changed) return;
  draw(segment, window, now);
  shown_ = now;
}

void ShownPicture::draw(const Segment& segment, HostWindow& window, const Source& now) {
  try {
    // The picture shown is kept, so that only what differs from it is
    // scaled and sent to the screen: a dialogue, a blinking cell.
    renderInto(segment, now.mode, now.blink_visible, next_);
    const bool whole = needs_present_ || !(next_.width == shown_picture_.width &&
                                           next_.height == shown_picture_.height);
    window.show(next_, whole ? std::vector<Rect>{} : changedRegions(shown_picture_, next_), whole);
    std::swap(next_, shown_picture_);
    needs_present_ = false;
  } catch (const SdlError& error) {
    // Said once, not at every frame while it lasts.
    if (last_error_ != error.what()) std::fprintf(stderr, "pawns: %s\n", error.what());
    last_error_ = error.what();
    shown_picture_ = Frame{};
  }
}

}  // namespace pp
