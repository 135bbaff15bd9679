#include "console/letterbox.h"

#include <algorithm>
#include <cmath>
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

// How far a shown aspect is from the display's, as a ratio on a log scale,
// so too wide and too tall by the same factor count the same.
double aspectError(Size shown, Fraction display) {
  const double wanted = static_cast<double>(display.numerator) / display.denominator;
  return std::abs(std::log(static_cast<double>(shown.width) / shown.height / wanted));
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
  Size best{0, 0};
  double best_error = 0;
  for (int across = 1; across * picture.width <= window.width; ++across) {
    for (int down = 1; down * picture.height <= window.height; ++down) {
      const Size shown{across * picture.width, down * picture.height};
      const double error = aspectError(shown, display);
      const bool closer = error < best_error - 1e-9;
      const bool as_close_and_larger =
          error <= best_error + 1e-9 && shown.width * shown.height > best.width * best.height;
      if (best.width == 0 || closer || as_close_and_larger) {
        best = shown;
        best_error = error;
      }
    }
  }
  // A window smaller than the picture has no whole multiple: scale down.
  if (best.width == 0) return sharp(picture, window, display);
  return {centred(best, window), best};
}

}  // namespace pp
