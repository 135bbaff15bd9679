// Text output in both screen modes.
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

// Prints through the run-time on a console attached in-process and reads the result back as cells,
// text or pixels. Rows and columns count from 1, on 25 rows of 80. In text mode a cell stores its
// character and colours; in graphics mode the glyphs are painted into the picture, and textAt and
// cell read them from there. The tests select their mode first, since SetUp only attaches the
// console.
class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override { console.attachHere(); }
  TestConsole console;
};

TEST_F(TextOutput, TextModeCellsKeepCharacterColoursAndBlink) {
  setScreenMode(ScreenMode::Text);
  locate(5, 10);
  // Foregrounds from 16 up mean blinking: 18 is colour 2 with the blink bit set.
  setColor(18, 1);
  printInline("\xFE");
  setColor(4, 7);
  printText("OK");
  const TextCell light = console.cell(5, 10);
  EXPECT_EQ(light.character, 254);
  EXPECT_EQ(light.foreground, 2);
  EXPECT_EQ(light.background, 1);
  EXPECT_EQ(light.blink, 1);
  EXPECT_EQ(console.textAt(5, 11, 2), "OK");
  EXPECT_EQ(console.cell(5, 11).blink, 0);
  EXPECT_EQ(console.cursorRow(), 6) << "printText ends the line";
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(TextOutput, GraphicsTextPaintsGlyphsOnTheEightByEightGrid) {
  setScreenMode(ScreenMode::Graphics);
  fillBox(0, 0, 639, 199, 2);
  locate(14, 3);
  setColor(10, 0);
  printText(" HELLO");
  EXPECT_EQ(console.textAt(14, 3, 6), " HELLO");
  // Column 4 holds the H; column 3 is the leading blank and shows no foreground.
  EXPECT_EQ(console.cell(14, 4).foreground, 10);
  // The cell is painted whole: its background turns black.
  EXPECT_EQ(console.pixel(8 * 2, 8 * 13), 0);
  EXPECT_EQ(console.pixel(8 * 2 - 1, 8 * 13), 2) << "the cell before stays";
}

TEST_F(TextOutput, PrintNumberHasABlankOrSignBeforeAndABlankAfter) {
  setScreenMode(ScreenMode::Text);
  const std::pair<int, const char*> cases[] = {{7, " 7 "}, {12, " 12 "}, {0, " 0 "}, {-5, "-5 "}};
  for (const auto& [n, shown] : cases) {
    clearScreen();
    locate(1, 1);
    printNumber(n);
    // Padding to 6 cells also checks that nothing is printed after the closing blank.
    EXPECT_EQ(console.textAt(1, 1, 6), std::string(shown) + std::string(6 - strlen(shown), ' '));
  }
}

TEST_F(TextOutput, SelectingTheModeInUseKeepsThePicture) {
  setScreenMode(ScreenMode::Graphics);
  setPixel(3, 4, 9);
  // Programs select graphics mode again after a hand-over, and the picture they inherit must
  // survive that.
  setScreenMode(ScreenMode::Graphics);
  EXPECT_EQ(console.pixel(3, 4), 9);
  setScreenMode(ScreenMode::Text);
  setScreenMode(ScreenMode::Graphics);
  EXPECT_EQ(console.pixel(3, 4), 0) << "changing the mode clears the picture";
}

TEST_F(TextOutput, NothingScrollsOffTheLastRow) {
  setScreenMode(ScreenMode::Text);
  locate(1, 1);
  printText("TOP");
  locate(25, 75);
  // Columns 75 to 80 take six characters; the other four are dropped and do not wrap. The X
  // printed afterwards, past the last row, neither scrolls the screen nor overwrites this text.
  printText("0123456789");
  printText("X");
  EXPECT_EQ(console.textAt(1, 1, 3), "TOP");
  EXPECT_EQ(console.textAt(25, 75, 6), "012345");
}

TEST_F(TextOutput, ClearScreenInTextModeUsesTheCurrentColours) {
  setScreenMode(ScreenMode::Text);
  setColor(7, 1);
  clearScreen();
  EXPECT_EQ(console.cell(13, 40).background, 1);
  // The last cell of the screen, to catch a clear that stops short.
  EXPECT_EQ(console.cell(25, 80).background, 1);
}

}  // namespace
}  // namespace pp
