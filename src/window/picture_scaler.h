// The native picture scaled into the window's 32-bit pixels, one region at
// a time: sharp (nearest-neighbour to a whole multiple, then linear to the
// letterboxed 4:3 rectangle) or in whole multiples only.
#pragma once

#include <cstdint>
#include <vector>

#include "console/letterbox.h"
#include "console/render.h"

namespace pp {

// Where a window pixel keeps each colour: bit shifts, and the bits always set.
struct PixelLayout {
  int red_shift;
  int green_shift;
  int blue_shift;
  std::uint32_t opaque;
};

class PictureScaler {
 public:
  PictureScaler(Size picture, Size window, Scaling scaling);

  Size picture() const { return picture_; }
  Size window() const { return window_; }
  // The letterboxed rectangle the picture fills.
  Rect target() const { return target_; }
  // The window pixels whose colour comes from any picture pixel of `changed`.
  Rect windowRegion(Rect changed) const;
  // Writes the window pixels of `region` (inside the target) from `picture`,
  // rows `pitch_pixels` apart in `window`.
  void scale(const Rgba* picture, Rect region, std::uint32_t* window, int pitch_pixels,
             const PixelLayout& layout) const;

 private:
  // A window pixel along one axis: picture pixel `a`, blended with `b` by
  // weight/256 (0 when a and b are the same pixel).
  struct Tap {
    int a;
    int b;
    int weight;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> taps(int picture, int prescaled, int target);

  Size picture_;
  Size window_;
  Rect target_;
  std::vector<Tap> across_;
  std::vector<Tap> down_;
};

}  // namespace pp
