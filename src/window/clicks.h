// Where a click in the window falls on the picture: the window's pixel back
// through the picture's placement to a pixel of the native picture.
#pragma once

#include <optional>

#include "console/geometry.h"

namespace pp {

struct PicturePoint {
  int x;
  int y;
  bool operator==(const PicturePoint&) const = default;
};

// The pixel of a `picture`-sized native picture shown in `target` under the
// window's pixel (`x`, `y`); nullopt on the black bars around it.
std::optional<PicturePoint> pictureAt(const Rect& target, Size picture, int x, int y);

}  // namespace pp
