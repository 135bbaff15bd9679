// Screen modes, the cursor, colours and text output.
#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/internal.h"

namespace pp {
namespace detail {

namespace {

// Row and column count from 1 and are not checked here; putCharacter has already refused anything
// off the screen. Row 2, column 3 starts at pixel x 16, y 8.
void paintGlyph(int row, int column, std::uint8_t character, int foreground, int background) {
  Segment& s = seg();
  const int x0 = 8 * (column - 1), y0 = 8 * (row - 1);
  for (int dy = 0; dy < 8; ++dy) {
    // One byte holds one row of the glyph, its highest bit leftmost. Clear bits are painted too,
    // so the old character vanishes.
    const std::uint8_t bits = s.font8[character][dy];
    for (int dx = 0; dx < 8; ++dx)
      s.screen.pixels[y0 + dy][x0 + dx] =
          static_cast<std::uint8_t>((bits & (0x80 >> dx)) ? foreground : background);
  }
}

}  // namespace

// Does not call touchVideo itself; printInline does so once after the whole text.
void putCharacter(std::uint8_t character) {
  Segment& s = seg();
  const int row = s.screen.cursor_row, column = s.screen.cursor_column;
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
  if (s.screen.mode == ScreenMode::Graphics) {
    paintGlyph(row, column, character, s.screen.foreground, s.screen.background);
  } else {
    s.screen.cells[row - 1][column - 1] =
        TextCell{character, s.screen.foreground, s.screen.background, s.screen.blink};
  }
  // Past column 80 the text goes on at the start of the next row; the last
  // row never scrolls, so anything past its end is dropped.
  if (column < kTextColumns) {
    s.screen.cursor_column = static_cast<std::int8_t>(column + 1);
  } else if (row < kTextRows) {
    s.screen.cursor_row = static_cast<std::int8_t>(row + 1);
    s.screen.cursor_column = 1;
  } else {
    // Column 81 fails the range check above, so further characters are dropped until the cursor is
    // placed again.
    s.screen.cursor_column = kTextColumns + 1;
  }
}

}  // namespace detail

using detail::seg;

void setScreenMode(ScreenMode mode) {
  if (seg().screen.mode == mode) return;
  // Set before clearing, because clearScreen picks pixels or cells by the current mode.
  seg().screen.mode = mode;
  clearScreen();
}

void clearScreen() {
  Segment& s = seg();
  if (s.screen.mode == ScreenMode::Graphics) {
    // Graphics clears to colour 0 whatever the background; text cells take the current colours.
    std::memset(s.screen.pixels, 0, sizeof s.screen.pixels);
  } else {
    for (auto& row : s.screen.cells)
      std::fill(std::begin(row), std::end(row),
                TextCell{32, s.screen.foreground, s.screen.background, 0});
  }
  s.screen.cursor_row = 1;
  s.screen.cursor_column = 1;
  detail::touchVideo();
}

void locate(int row, int column) {
  // Clamped before narrowing: 300 would not fit the signed byte.
  seg().screen.cursor_row = static_cast<std::int8_t>(std::clamp(row, 1, kTextRows));
  seg().screen.cursor_column = static_cast<std::int8_t>(std::clamp(column, 1, kTextColumns));
}

void setColor(int foreground, int background) {
  Segment& s = seg();
  // Colour 20 gives blink 1 and foreground 4; from 32 up only the low four bits count.
  s.screen.blink = foreground >= 16 && foreground <= 31 ? 1 : 0;
  s.screen.foreground = static_cast<std::uint8_t>(foreground & 15);
  s.screen.background = static_cast<std::uint8_t>(background & 15);
}

void printInline(std::string_view text) {
  for (char c : text) detail::putCharacter(static_cast<std::uint8_t>(c));
  detail::touchVideo();
}

void printText(std::string_view text) {
  printInline(text);
  Segment& s = seg();
  // Ending a line on the last row would scroll the screen; it stays put.
  if (s.screen.cursor_row < kTextRows) {
    // A text ending exactly in column 80 has already wrapped, so this moves down once more: from
    // row 3 to row 5.
    s.screen.cursor_row = static_cast<std::int8_t>(s.screen.cursor_row + 1);
    s.screen.cursor_column = 1;
  }
}

// A sign or blank leads and a blank follows: 7 prints as " 7 ", -7 as "-7 ".
void printNumber(int n) {
  printInline((n < 0 ? "-" : " ") + std::to_string(n < 0 ? -static_cast<long>(n) : n) + " ");
}

}  // namespace pp
