// What the window shows and what it was made from, so the picture is drawn
// again only when video memory, the screen mode, the blink or the cursor
// changed, and then only where it differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/render.h"

namespace pp {

struct Segment;
class HostWindow;

class ShownPicture {
 public:
  // The next picture is drawn whole: the window was exposed or resized, or
  // lost its textures.
  void redrawWhole() { needs_present_ = true; }
  // Shows the segment's picture in `window` if anything of it changed since
  // the last one, or `notice_changed`.
  void update(const Segment& segment, HostWindow& window, std::uint64_t now_ms,
              bool notice_changed);

 private:
  // What a picture is made from.
  struct Source {
    std::uint32_t video_generation;
    ScreenMode mode;
    bool blink_visible;
    bool cursor_shown;
    std::int8_t cursor_row;
    std::int8_t cursor_column;
    std::uint8_t cursor_colour;
    bool operator==(const Source&) const = default;
  };
  static Source sourceOf(const Segment& segment, std::uint64_t now_ms);
  void draw(const Segment& segment, HostWindow& window, const Source& now);

  std::optional<Source> shown_;
  Frame shown_picture_;
  Frame next_;
  std::string last_error_;
  bool needs_present_ = true;
};

}  // namespace pp
