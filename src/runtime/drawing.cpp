// Lines, boxes, pixels, circles and flood fill on the graphics picture.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/internal.h"

namespace pp {
namespace {

using detail::seg;

// Draws straight into the shared screen's pixel array and calls touchVideo once after a shape is
// drawn. Lines, boxes and circles go through plot, which drops points outside the picture, so
// shapes may hang over its edges; floodFill checks its own bounds. For lines and boxes a negative
// colour means the current foreground, while the others just keep the low four bits.
int colourOrCurrent(int colour) {
  return colour < 0 ? seg().screen.foreground : colour & 15;
}

void plot(int x, int y, int colour) {
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return;
  seg().screen.pixels[y][x] = static_cast<std::uint8_t>(colour);
}

// Steps with whole numbers only; dy is kept negative so that one error value serves both axes.
// When both tests hold, the step is diagonal. From (0,0) to (4,2) it plots (0,0), (1,1), (2,1),
// (3,2), (4,2).
void plotLine(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1, colour);
    // Tested after plotting, so the end point is drawn and a line of no length gives one pixel.
    if (x1 == x2 && y1 == y2) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace

void setPixel(int x, int y, int colour) {
  plot(x, y, colour & 15);
  detail::touchVideo();
}

void drawLine(int x1, int y1, int x2, int y2, int colour) {
  plotLine(x1, y1, x2, y2, colourOrCurrent(colour));
  detail::touchVideo();
}

void drawBox(int x1, int y1, int x2, int y2, int colour) {
  const int c = colourOrCurrent(colour);
  plotLine(x1, y1, x2, y1, c);
  plotLine(x1, y2, x2, y2, c);
  plotLine(x1, y1, x1, y2, c);
  plotLine(x2, y1, x2, y2, c);
  detail::touchVideo();
}

// The corners may come in any order and both edges count: 377 to 455 by 90 to 108 fills 79 x 19
// pixels.
void fillBox(int x1, int y1, int x2, int y2, int colour) {
  const int c = colourOrCurrent(colour);
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) plot(x, y, c);
  detail::touchVideo();
}

// The outline is traced with the exact vertical radius (radius x 5/12) and
// plotted once per column and once per row, so it stays closed (8-connected)
// whatever the radius and holds a flood fill.
void drawCircle(int x, int y, int radius, int colour) {
  const int c = colour & 15;
  const int rx = std::abs(radius);
  const double ry = rx * 5.0 / 12.0;
  const int ry_rows = static_cast<int>(std::lround(ry));
  for (int dx = -rx; dx <= rx; ++dx) {
    const double t = rx == 0 ? 0.0 : static_cast<double>(dx) / rx;
    const int dy = static_cast<int>(std::lround(ry * std::sqrt(std::max(0.0, 1.0 - t * t))));
    plot(x + dx, y + dy, c);
    plot(x + dx, y - dy, c);
  }
  // Near the left and right tips the columns alone leave gaps. With radius 12, column 11 is
  // plotted 2 rows off the centre and column 12 on it; this pass adds column 12 at row 1.
  for (int dy = -ry_rows; dy <= ry_rows; ++dy) {
    const double t = ry == 0 ? 0.0 : dy / ry;
    // Rounding can put the last row beyond ry: radius 2 gives ry 0.83 but row 1, and the root of a
    // negative number without the max.
    const int dx = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
    plot(x + dx, y + dy, c);
    plot(x - dx, y + dy, c);
  }
  detail::touchVideo();
}

// Every pixel reachable from (x, y) through horizontal and vertical
// neighbours without crossing the border colour is repainted.
void floodFill(int x, int y, int paint, int border) {
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return;
  auto& pixels = seg().screen.pixels;
  const auto border_colour = static_cast<std::uint8_t>(border & 15);
  if (pixels[y][x] == border_colour) return;
  // Colours cannot show where the fill has been, as the paint may equal what was there. Pixels are
  // marked when pushed, so none is stacked twice.
  std::vector<bool> seen(kGraphicsWidth * kGraphicsHeight, false);
  std::vector<std::pair<int, int>> stack{{x, y}};
  seen[y * kGraphicsWidth + x] = true;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    pixels[py][px] = static_cast<std::uint8_t>(paint & 15);
    const std::pair<int, int> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
    for (const auto& [nx, ny] : next) {
      if (nx < 0 || nx >= kGraphicsWidth || ny < 0 || ny >= kGraphicsHeight) continue;
      if (seen[ny * kGraphicsWidth + nx] || pixels[ny][nx] == border_colour) continue;
      seen[ny * kGraphicsWidth + nx] = true;
      stack.emplace_back(nx, ny);
    }
  }
  detail::touchVideo();
}

}  // namespace pp
