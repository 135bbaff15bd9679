// Scaling the native picture into the window's pixels, one region at a time.
#include "window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pp {
namespace {

// Resamples a picture into 32-bit window pixels through two tables built once by the constructor,
// one per axis, which give each target column and row its two source pixels and their blend
// weight. windowRegion searches the tables to turn a changed picture rectangle into the window
// rectangle it affects, and scale reads them to fill such a rectangle. A region given to scale
// must lie inside the target, because its offsets index the tables unchecked.
inline std::uint8_t mix(std::uint8_t a, std::uint8_t b, int weight) {
  // The weights add up to 256 and the 128 rounds to nearest: a 0, b 255 and weight 128 give 32768
  // >> 8 = 128.
  return static_cast<std::uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

inline Rgba mix(Rgba a, Rgba b, int weight) {
  if (weight == 0) return a;
  return {mix(a.r, b.r, weight), mix(a.g, b.g, weight), mix(a.b, b.b, weight), 0xff};
}

inline std::uint32_t pack(Rgba colour, const PixelLayout& layout) {
  return layout.opaque | static_cast<std::uint32_t>(colour.r) << layout.red_shift |
         static_cast<std::uint32_t>(colour.g) << layout.green_shift |
         static_cast<std::uint32_t>(colour.b) << layout.blue_shift;
}

}  // namespace

// Window pixel o sits at prescaled position (o + 0.5) * prescaled / target
// - 0.5, between two prescaled pixels; each of those is one picture pixel.
std::vector<PictureScaler::Tap> PictureScaler::taps(int picture, int prescaled, int target) {
  const int multiple = std::max(1, prescaled / picture);
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, target)));
  for (int o = 0; o < target; ++o) {
    // With picture 2, prescaled 4 and target 6, pixel o = 2 lands at 2.5 * 4 / 6 - 0.5 = 1.17,
    // between prescaled pixels 1 and 2, so it blends picture pixels 0 and 1 with weight 43. Pixel
    // 0 would land at -0.17, which the clamp moves to 0.
    const double p = std::clamp((o + 0.5) * prescaled / target - 0.5, 0.0, prescaled - 1.0);
    const int first = static_cast<int>(std::floor(p));
    const int second = std::min(first + 1, prescaled - 1);
    Tap tap{std::min(first / multiple, picture - 1), std::min(second / multiple, picture - 1),
            static_cast<int>(std::lround((p - first) * 256))};
    // Rounding can lift the fraction to a full 256, which means the second pixel alone.
    if (tap.weight == 256) tap = {tap.b, tap.b, 0};
    // One form for every unblended tap lets scale find equal rows by comparing taps, and keeps
    // windowRegion from counting a neighbour that adds nothing.
    if (tap.a == tap.b || tap.weight == 0) tap = {tap.a, tap.a, 0};
    taps[static_cast<std::size_t>(o)] = tap;
  }
  return taps;
}

PictureScaler::PictureScaler(Size picture, Size window, Scaling scaling)
    : picture_(picture), window_(window) {
  const Placement placement = placePicture(picture, window, scaling);
  target_ = placement.target;
  across_ = taps(picture.width, placement.prescaled.width, target_.width);
  down_ = taps(picture.height, placement.prescaled.height, target_.height);
}

Rect PictureScaler::windowRegion(Rect changed) const {
  auto span = [](const std::vector<Tap>& taps, int from, int to, int& first, int& last) {
    first = -1;
    last = -1;
    for (int o = 0; o < static_cast<int>(taps.size()); ++o) {
      const Tap& tap = taps[static_cast<std::size_t>(o)];
      if (std::max(tap.a, tap.b) < from || std::min(tap.a, tap.b) >= to) continue;
      if (first < 0) first = o;
      last = o;
    }
  };
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  span(across_, changed.x, changed.x + changed.width, x0, x1);
  span(down_, changed.y, changed.y + changed.height, y0, y1);
  // An axis without a matching tap gives an empty region, so callers get zero width and height
  // rather than a stray pixel.
  if (x0 < 0 || y0 < 0) return {target_.x, target_.y, 0, 0};
  return {target_.x + x0, target_.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

void PictureScaler::scale(const Rgba* picture, Rect region, std::uint32_t* window, int pitch_pixels,
                          const PixelLayout& layout) const {
  const int from_x = region.x - target_.x;
  const Tap* previous = nullptr;
  const std::uint32_t* previous_row = nullptr;
  for (int y = region.y; y < region.y + region.height; ++y) {
    const Tap& down = down_[static_cast<std::size_t>(y - target_.y)];
    std::uint32_t* out = window + static_cast<std::ptrdiff_t>(y) * pitch_pixels + region.x;
    // Rows from the same picture rows and weight are the same.
    if (previous != nullptr && *previous == down) {
      // Copies from the window buffer itself: previous_row is the last row computed in this call.
      std::memcpy(out, previous_row,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(region.width));
      continue;
    }
    const Rgba* upper = picture + static_cast<std::ptrdiff_t>(down.a) * picture_.width;
    const Rgba* lower = picture + static_cast<std::ptrdiff_t>(down.b) * picture_.width;
    for (int x = 0; x < region.width; ++x) {
      const Tap& across = across_[static_cast<std::size_t>(from_x + x)];
      Rgba colour = mix(upper[across.a], upper[across.b], across.weight);
      if (down.weight != 0)
        colour = mix(colour, mix(lower[across.a], lower[across.b], across.weight), down.weight);
      out[x] = pack(colour, layout);
    }
    previous = &down;
    previous_row = out;
  }
}

}  // namespace pp
