// The framed windows: borders, shadows and sizes too small to draw.
#include "shared/text_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells.h"
#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

using cells::blankScreen;
using cells::CellRun;
using cells::paint;
using cells::repeat;
using cells::ScreenCells;
using cells::showsScreen;

// Draws framed windows on a blanked text screen and compares the whole screen with runs built
// here, so a stray cell anywhere fails too. window() gives the expected frame for the rows really
// drawn, expected() paints it on the blank background, and the shadow runs are added by the one
// test that needs them. The cases pin down that the drawn window is one row shorter than its
// height, and that nothing appears for a width or height of 1 or less.
struct Frame {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr Frame kDouble = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
constexpr Frame kSingle = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};

// The window as it should look: border rows at the top and at top + rows - 1,
// blank interior cells (code 0) between.
std::vector<CellRun> window(int top, int left, int width, int rows, int fg, int bg,
                            const Frame& f) {
  // `width` and `rows` must be at least 2. With top 4 and 17 rows the bottom border goes to row 4
  // + 17 - 1 = 20; with 2 rows the loop runs no times and the borders touch.
  std::vector<CellRun> runs;
  runs.push_back({top, left, f.top_left + repeat(width - 2, f.horizontal) + f.top_right, fg, bg});
  for (int row = top + 1; row < top + rows - 1; ++row)
    runs.push_back({row, left, f.vertical + repeat(width - 2, '\0') + f.vertical, fg, bg});
  runs.push_back({top + rows - 1, left,
                  f.bottom_left + repeat(width - 2, f.horizontal) + f.bottom_right, fg, bg});
  return runs;
}

// A double-line window at row 5, column 10, white on blue, with its shadow
// dark grey on cyan.
TextWindow shadowed(int width, int height, int shade_kind) {
  return {.top = 5,
          .left = 10,
          .width = width,
          .height = height,
          .foreground = 15,
          .background = 1,
          .border_style = 2,
          .shadow = {.shown = true, .foreground = 8, .background = 3, .shade_kind = shade_kind}};
}

class TextWindowDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    tc.attachHere();
    setScreenMode(ScreenMode::Text);
    blank();
  }
  static void blank() {
    setColor(7, 0);
    clearScreen();
  }
  ScreenCells expected(const std::vector<CellRun>& runs) {
    ScreenCells screen = blankScreen(7, 0);
    paint(screen, runs);
    return screen;
  }
  TestConsole tc;
};

TEST_F(TextWindowDrawing, BorderStyleTwoIsDoubleLineAnyOtherSingle) {
  const struct {
    int border_style;
    const Frame& frame;
  } cases[] = {{2, kDouble}, {1, kSingle}, {0, kSingle}, {3, kSingle}, {-2, kSingle}};
  for (const auto& [border_style, frame] : cases) {
    SCOPED_TRACE(border_style);
    // Wipes the previous case's window, which would otherwise stay under this one.
    blank();
    // The information screen's window: rows 4 to 20, columns 6 to 75, no
    // shadow although shadow colours are given.
    drawTextWindow({.top = 4,
                    .left = 6,
                    .width = 70,
                    .height = 18,
                    .foreground = 0,
                    .background = 7,
                    .border_style = border_style,
                    .shadow = {.shown = false, .foreground = 1, .background = 7}});
    // Height 18 is expected to give 17 rows, 4 to 20.
    EXPECT_TRUE(showsScreen(tc, expected(window(4, 6, 70, 17, 0, 7, frame))));
  }
}

TEST_F(TextWindowDrawing, BottomBorderCoversTheLastInteriorRow) {
  // Height 6 gives rows 10 to 14; height 3 gives rows 10 and 11, both borders and no interior.
  const struct {
    int height;
    int rows_drawn;
  } cases[] = {{6, 5}, {3, 2}};
  for (const auto& [height, rows_drawn] : cases) {
    SCOPED_TRACE(height);
    blank();
    drawTextWindow({.top = 10,
                    .left = 20,
                    .width = 5,
                    .height = height,
                    .foreground = 14,
                    .background = 1,
                    .border_style = 1});
    EXPECT_TRUE(showsScreen(tc, expected(window(10, 20, 5, rows_drawn, 14, 1, kSingle))));
  }
}

TEST_F(TextWindowDrawing, ShadowRightAndBelowInItsShadeAndColours) {
  const struct {
    int shade_kind;
    char shade;
  } cases[] = {{1, '\xB2'}, {2, '\xB1'}, {3, '\xB0'}, {4, '\xDB'}};
  for (const auto& [shade_kind, shade] : cases) {
    SCOPED_TRACE(shade_kind);
    blank();
    // Window rows 5 to 9, columns 10 to 17.
    drawTextWindow(shadowed(8, 6, shade_kind));
    std::vector<CellRun> runs = window(5, 10, 8, 5, 15, 1, kDouble);
    // The right-hand part starts one row below the window's top, two cells wide at columns 18 and
    // 19. The lower part fills columns 12 to 18 of row 10, so the two overlap at column 18 and
    // together reach column 19.
    for (int row = 6; row <= 10; ++row) runs.push_back({row, 18, repeat(2, shade), 8, 3});
    runs.push_back({10, 12, repeat(7, shade), 8, 3});
    EXPECT_TRUE(showsScreen(tc, expected(runs)));
  }
}

TEST_F(TextWindowDrawing, ShadeKindWithoutCharacterDrawsNoShadow) {
  // The values just outside 1 to 4, and a negative one; the window itself must still appear.
  for (int shade_kind : {0, 5, -1}) {
    SCOPED_TRACE(shade_kind);
    blank();
    drawTextWindow(shadowed(8, 6, shade_kind));
    EXPECT_TRUE(showsScreen(tc, expected(window(5, 10, 8, 5, 15, 1, kDouble))));
  }
}

TEST_F(TextWindowDrawing, TooSmallToHaveBothBordersDrawsNothing) {
  const struct {
    int width, height;
  } cases[] = {{1, 6}, {0, 6}, {-40, 6}, {10, 1}, {10, 0}, {10, -7}};
  for (const auto& [width, height] : cases) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    // No blanking between cases: the screen should still be empty, and a cell drawn by one case
    // would fail the later ones as well.
    drawTextWindow(shadowed(width, height, 4));
    EXPECT_TRUE(showsScreen(tc, expected({})));
  }
}

}  // namespace
}  // namespace pp
