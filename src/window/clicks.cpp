// From the window's pixels back to the picture's.
#include "window/clicks.h"

namespace pp {

// Shifts the click to the target's corner, then scales by whole division: 300 across a 640-wide
// target is pixel 150 of a 320-wide picture. The strict bounds keep results inside the picture.
std::optional<PicturePoint> pictureAt(const Rect& target, Size picture, int x, int y) {
  if (target.width <= 0 || target.height <= 0) return {};
  const int across = x - target.x;
  const int down = y - target.y;
  if (across < 0 || down < 0 || across >= target.width || down >= target.height) return {};
  return PicturePoint{static_cast<int>(static_cast<long>(across) * picture.width / target.width),
                      static_cast<int>(static_cast<long>(down) * picture.height / target.height)};
}

}  // namespace pp
