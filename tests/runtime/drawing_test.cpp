// The drawing primitives against the pixels they promise.
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

// Draws through the run-time's calls on a console attached in-process, then reads the pixels back.
// SetUp attaches the console before it selects graphics mode, and the tests start from that black
// 640 by 200 picture. Most checks count the pixels of one colour, so a stray pixel anywhere on the
// screen shows up as well as a lacking one.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    console.attachHere();
    setScreenMode(ScreenMode::Graphics);
  }
  // Both corners belong to the area, and the defaults cover the whole screen.
  int count(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 199) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += console.pixel(x, y) == colour;
    return n;
  }
  TestConsole console;
};

TEST_F(Drawing, BoxesIncludeBothCorners) {
  drawBox(10, 20, 14, 23, 5);
  EXPECT_EQ(console.pixel(10, 20), 5);
  EXPECT_EQ(console.pixel(14, 23), 5);
  EXPECT_EQ(console.pixel(12, 21), 0) << "an outline leaves the inside alone";
  // The box is 5 wide and 4 high: two full rows of 5, and two sides of 2 between them, 14 in all.
  EXPECT_EQ(count(5), 2 * 5 + 2 * 2);
  fillBox(100, 100, 102, 101, 7);
  EXPECT_EQ(count(7), 6);
}

TEST_F(Drawing, LinesTakeTheCurrentColourWithoutOne) {
  setColor(12, 0);
  drawLine(0, 0, 9, 0);
  EXPECT_EQ(count(12), 10);
  // Drawn upwards, from y 10 to y 4, with both ends included: 7 pixels, in the given colour and
  // not the current 12.
  drawLine(5, 10, 5, 4, 3);
  EXPECT_EQ(count(3), 7);
}

TEST_F(Drawing, CircleIsSeventeenWideAndSevenHighAtRadiusEight) {
  drawCircle(100, 100, 8, 14);
  // The limits start inside out, so the first pixel found sets all four.
  int left = 639, right = 0, top = 199, bottom = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (console.pixel(x, y) == 14) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(right - left + 1, 17);
  EXPECT_EQ(bottom - top + 1, 7);
  EXPECT_EQ(left, 92);
  EXPECT_EQ(top, 97);
}

TEST_F(Drawing, FloodFillStaysInsideCirclesOfEveryRadius) {
  for (int radius : {1, 2, 5, 8, 12, 30}) {
    clearScreen();
    drawCircle(320, 100, radius, 4);
    floodFill(320, 100, 4, 4);
    // Half the height is 5/12 of the radius, rounded to the nearest: radius 8 gives 46 / 12 = 3,
    // radius 30 gives 156 / 12 = 13, and radius 1 gives 0, a flat circle. Equal counts on the
    // screen and in this frame mean that nothing leaked.
    const int ry = (radius * 5 + 6) / 12;
    EXPECT_EQ(count(4, 0, 0, 639, 199), count(4, 320 - radius, 100 - ry, 320 + radius, 100 + ry))
        << "radius " << radius;
    EXPECT_EQ(console.pixel(320 - radius - 1, 100), 0);
    EXPECT_EQ(console.pixel(320, 100 - ry - 1), 0);
  }
}

TEST_F(Drawing, FloodFillStopsAtItsBorderAndLeaksThroughAGap) {
  drawBox(50, 50, 60, 60, 6);
  floodFill(55, 55, 2, 6);
  EXPECT_EQ(count(2), 9 * 9);
  EXPECT_EQ(console.pixel(49, 55), 0);

  // A box with a one-pixel gap in its right side.
  drawBox(70, 50, 80, 60, 6);
  setPixel(80, 55, 0);
  floodFill(75, 55, 9, 6);
  EXPECT_EQ(console.pixel(85, 55), 9) << "the fill escapes through the gap";
}

TEST_F(Drawing, FloodFillThatStartsOnTheBorderPaintsNothing) {
  drawBox(50, 50, 60, 60, 6);
  floodFill(50, 50, 2, 6);
  EXPECT_EQ(count(2), 0);
}

TEST_F(Drawing, FillRepaintsOtherColoursInsideTheRegion) {
  drawBox(0, 0, 20, 10, 6);
  setPixel(5, 5, 13);
  floodFill(2, 2, 0, 6);
  // Only colour 6 bounds the fill, so the pixel of colour 13 neither stops it nor survives it.
  floodFill(2, 2, 10, 6);
  EXPECT_EQ(console.pixel(5, 5), 10);
}

TEST_F(Drawing, OffScreenCoordinatesAreClipped) {
  drawLine(-20, -5, 700, 250, 3);
  fillBox(630, 190, 700, 300, 5);
  // A start outside the screen paints nothing. Were it moved to the nearest pixel, the fill could
  // spread over the picture and turn the corner checked below to 4.
  floodFill(-1, -1, 4, 4);
  EXPECT_EQ(console.pixel(639, 199), 5);
}

}  // namespace
}  // namespace pp
