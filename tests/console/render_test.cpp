// Video memory to picture: palette, font, blink and cursor.
#include "console/render.h"

#include <gtest/gtest.h>

#include <bit>

#include "testing/test_console.h"

namespace pp {
namespace {

constexpr Rgba kBlack{0x00, 0x00, 0x00, 0xff};
constexpr Rgba kBlue{0x00, 0x00, 0xaa, 0xff};
constexpr Rgba kGreen{0x00, 0xaa, 0x00, 0xff};
// Colour 6 has its green halved to 0x55; with 0xaa it would be a dark yellow.
constexpr Rgba kBrown{0xaa, 0x55, 0x00, 0xff};
constexpr Rgba kLightRed{0xff, 0x55, 0x55, 0xff};
constexpr Rgba kYellow{0xff, 0xff, 0x55, 0xff};

// Counts the pixels of each colour in the 8 x 16 text cell (row, column).
struct CellColours {
  int foreground = 0;
  int background = 0;
  // Stays 0 when the cell holds just the two colours asked for.
  int other = 0;
};

CellColours countCell(const Frame& frame, int row, int column, Rgba foreground, Rgba background) {
  CellColours counts;
  // Cells count from 1 and pixels from 0, so cell (3, 5) covers y 32 to 47 and x 32 to 39, 128
  // pixels in all.
  for (int y = 16 * (row - 1); y < 16 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      const Rgba pixel = frame.at(x, y);
      if (pixel == foreground)
        ++counts.foreground;
      else if (pixel == background)
        ++counts.background;
      else
        ++counts.other;
    }
  }
  return counts;
}

class RenderTest : public ::testing::Test {
 protected:
  TestConsole console;
  // Refers to the console's own segment, so it must be declared after the console.
  Segment& segment = console.segment();
};

TEST_F(RenderTest, GraphicsPixelsThroughThePalette) {
  // Video memory is indexed row first, while Frame::at() takes x first.
  segment.screen.pixels[10][20] = 12;
  segment.screen.pixels[199][639] = 6;
  const Frame frame = renderFrame(segment, ScreenMode::Graphics, true);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(frame.at(20, 10), kLightRed);
  EXPECT_EQ(frame.at(639, 199), kBrown);  // brown, not dark yellow
  EXPECT_EQ(frame.at(21, 10), kBlack);
}

TEST_F(RenderTest, TextCellWithTheFontAndBlinkPhases) {
  // Memory counts from 0, so this is cell (3, 5) of the picture: yellow on blue, with blink set.
  segment.screen.cells[2][4] = TextCell{'A', 14, 1, 1};
  // Each byte of the glyph is one row of eight pixels, so its set bits are the pixels to expect in
  // the foreground colour.
  const int glyph_pixels = [&] {
    int n = 0;
    for (std::uint8_t bits : segment.font16['A']) n += std::popcount(bits);
    return n;
  }();
  // With a blank glyph both blink phases would look alike and the test would prove nothing.
  ASSERT_GT(glyph_pixels, 0);

  const Frame on = renderFrame(segment, ScreenMode::Text, true);
  ASSERT_EQ(on.width, 640);
  ASSERT_EQ(on.height, 400);
  const CellColours shown = countCell(on, 3, 5, kYellow, kBlue);
  EXPECT_EQ(shown.foreground, glyph_pixels);
  EXPECT_EQ(shown.background, 128 - glyph_pixels);
  EXPECT_EQ(shown.other, 0);

  // In the off phase the glyph goes and the background stays, filling the whole cell.
  const CellColours hidden =
      countCell(renderFrame(segment, ScreenMode::Text, false), 3, 5, kYellow, kBlue);
  EXPECT_EQ(hidden.background, 128);
  EXPECT_TRUE(hasBlinkingCells(segment, ScreenMode::Text));
}

TEST_F(RenderTest, CodesZeroAndBlankShowOnlyTheBackground) {
  segment.screen.cells[0][0] = TextCell{0, 15, 2, 0};
  segment.screen.cells[0][1] = TextCell{32, 15, 2, 0};
  const Frame frame = renderFrame(segment, ScreenMode::Text, true);
  EXPECT_EQ(countCell(frame, 1, 1, kYellow, kGreen).background, 128);
  EXPECT_EQ(countCell(frame, 1, 2, kYellow, kGreen).background, 128);
}

TEST_F(RenderTest, CursorUnderlinesItsCellWhileInputWaits) {
  segment.screen.cursor_row = 3;
  segment.screen.cursor_column = 5;
  segment.screen.foreground = 14;
  // The cursor's place alone draws nothing; cursor_shown has to be set as well.
  EXPECT_EQ(renderFrame(segment, ScreenMode::Graphics, true).at(32, 23), kBlack);
  segment.cursor_shown.store(1);
  // Cells are 8 lines high in this mode, so cell (3, 5) covers y 16 to 23 and x 32 to 39.
  const Frame graphics = renderFrame(segment, ScreenMode::Graphics, true);
  EXPECT_EQ(graphics.at(32, 23), kYellow);  // bottom line of cell (3, 5)
  EXPECT_EQ(graphics.at(39, 23), kYellow);
  EXPECT_EQ(graphics.at(32, 22), kBlack);
  EXPECT_EQ(graphics.at(40, 23), kBlack);
  const Frame text = renderFrame(segment, ScreenMode::Text, true);
  EXPECT_EQ(text.at(32, 32 + 14), kYellow);
  EXPECT_EQ(text.at(32, 32 + 15), kBlack);
}

}  // namespace
}  // namespace pp
