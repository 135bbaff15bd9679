// Reading the screen's text back from its cells or its picture.
#include "console/telling/screen_text.h"

#include <algorithm>
#include <cstdint>

namespace pp {
namespace {

std::uint64_t glyphBits(const std::uint8_t (&rows)[8]) {
  std::uint64_t bits = 0;
  for (int row = 0; row < 8; ++row) bits = bits << 8 | rows[row];
  return bits;
}

// Code page 437 has several glyphs that look alike (blank, no-break space);
// the reader answers the printable one.
int findGlyph(const Segment& segment, std::uint64_t bits) {
  for (int code = 32; code < 256; ++code)
    if (glyphBits(segment.font8[code]) == bits) return code;
  for (int code = 1; code < 32; ++code)
    if (glyphBits(segment.font8[code]) == bits) return code;
  return -1;
}

std::uint64_t cellBits(const Segment& segment, int x0, int y0, int colour) {
  std::uint64_t bits = 0;
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      bits = bits << 1 | (segment.screen.pixels[y0 + dy][x0 + dx] == colour);
  return bits;
}
}  // namespace

TextCell readGraphicsCell(const Segment& segment, int row, int column) {
  const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
  // The cell's colours, as long as there are no more than two.
  int colours[2] = {segment.screen.pixels[y0][x0], -1};
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const int colour = segment.screen.pixels[y0 + dy][x0 + dx];
      if (colour == colours[0] || colour == colours[1]) continue;
      if (colours[1] >= 0) return TextCell{0, 0, 0, 0};
      colours[1] = colour;
    }
  }
  if (colours[1] < 0) return TextCell{32, 0, static_cast<std::uint8_t>(colours[0]), 0};
  // The glyph is drawn in the colour that is not black; on a coloured
  // background either colour may be the glyph's.
  const int a = std::min(colours[0], colours[1]), b = std::max(colours[0], colours[1]);
  const std::pair<int, int> tries[] = {{b, a}, {a, b}};
  for (const auto& [foreground, background] : tries) {
    if (foreground == 0) continue;
    const int code = findGlyph(segment, cellBits(segment, x0, y0, foreground));
    if (code >= 0)
      return TextCell{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(foreground),
                      static_cast<std::uint8_t>(background), 0};
  }
  return TextCell{0, 0, 0, 0};
}

namespace telling {

std::uint8_t characterAt(const Segment& segment, int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return ' ';
  const std::uint8_t character = segment.screen.mode == ScreenMode::Graphics
                                     ? readGraphicsCell(segment, row, column).character
                                     : segment.screen.cells[row - 1][column - 1].character;
  return character < 0x20 ? ' ' : character;
}

std::string textAt(const Segment& segment, int row, int column, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) text += static_cast<char>(characterAt(segment, row, column + k));
  return text;
}

}  // namespace telling
}  // namespace pp
