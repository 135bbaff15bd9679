// Where the picture goes in the window: the monitor showed every mode at 4:3,
// so a 640 x 200 pixel is 1 wide and 2.4 high. Pure functions on small value
// types; only their results reach SDL.
#pragma once

#include "console/geometry.h"

namespace pp {

struct Fraction {
  int numerator;
  int denominator;
  bool operator==(const Fraction&) const = default;
};

inline constexpr Fraction kDisplayAspect{4, 3};

// Height to width of one picture pixel on the display: 12/5 for 640 x 200.
Fraction pixelAspect(Size picture, Fraction display = kDisplayAspect);

enum class Scaling {
  // Nearest-neighbour to the largest whole multiple that fits, then linear to
  // the letterboxed 4:3 rectangle: sharp at any window size.
  Sharp,
  // The 4:3 picture (640 x 480) at a whole multiple only, the largest that
  // fits, letterboxed: the same shape and the same size at any window size.
  Integer,
};

struct Placement {
  Rect target;     // in the window's pixels
  Size prescaled;  // the nearest-neighbour pass; a linear pass follows when it differs from target
};

// The largest rectangle of the display aspect in `window`, centred.
Rect letterbox(Size window, Fraction display = kDisplayAspect);

Placement placePicture(Size picture, Size window, Scaling scaling,
                       Fraction display = kDisplayAspect);

}  // namespace pp
