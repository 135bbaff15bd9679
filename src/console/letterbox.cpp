// The aspect of each screen mode and the letterboxed rectangle in a window.
#include "console/letterbox.h"

#include <algorithm>
#include <numeric>

namespace pp {
namespace {

Rect centred(Size inner, Size window) {
  return {(window.width - inner.width) / 2, (window.height - inner.height) / 2, inner.width,
          inner.height};
}

Placement sharp(Size picture, Size window, Fraction display) {
  const Rect target = letterbox(window, display);
  // Sharp scaling: nearest-neighbour to the largest integer multiple first,
  // so the linear pass only blends the last fraction.
  const int across = std::max(1, target.width / picture.width);
  const int down = std::max(1, target.height / picture.height);
  return {target, {across * picture.width, down * picture.height}};
}

}  // namespace

Fraction pixelAspect(Size picture, Fraction display) {
  const int numerator = picture.width * display.denominator;
  const int denominator = picture.height * display.numerator;
  const int divisor = std::gcd(numerator, denominator);
  return {numerator / divisor, denominator / divisor};
}

Rect letterbox(Size window, Fraction display) {
  const long wide = static_cast<long>(window.width) * display.denominator;
  const long tall = static_cast<long>(window.height) * display.numerator;
  Size inner = window;
  if (wide > tall)
    inner.width = static_cast<int>(tall / display.denominator);
  else
    inner.height = static_cast<int>(wide / display.numerator);
  return centred(inner, window);
}

Placement placePicture(Size picture, Size window, Scaling scaling, Fraction display) {
  if (scaling == Scaling::Sharp) return sharp(picture, window, display);
  const Size unit{picture.width, picture.width * display.denominator / display.numerator};
  const int multiple = std::min(window.width / unit.width, window.height / unit.height);
  // A window smaller than the picture has no whole multiple: scale down.
  if (multiple < 1) return sharp(picture, window, display);
  const Size shown{multiple * unit.width, multiple * unit.height};
  const Placement inside = sharp(picture, shown, display);
  return {centred(shown, window), inside.prescaled};
}

}  // namespace pp
