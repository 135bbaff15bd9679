// The console's small value types for pictures and windows: a size and a
// rectangle, in pixels.
#pragma once

namespace pp {

struct Size {
  int width;
  int height;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const Rect&) const = default;
};

}  // namespace pp
