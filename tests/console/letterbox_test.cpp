// The aspect of each screen mode and the picture's place in windows.
#include "console/letterbox.h"

#include <gtest/gtest.h>

namespace pp {
namespace {

constexpr Size kGraphics{640, 200};
constexpr Size kText{640, 400};

TEST(Aspect, PixelOfEachModeAtFourToThree) {
  // The screen is 4:3 in both modes, so a pixel's height over its width is (3 / 200) / (4 / 640) =
  // 1920 / 800 = 12/5 here. Twice the rows halve that to 6/5 in text mode.
  EXPECT_EQ(pixelAspect(kGraphics), (Fraction{12, 5}));  // 1 wide, 2.4 high
  EXPECT_EQ(pixelAspect(kText), (Fraction{6, 5}));
}

TEST(Aspect, PlacementInWindows) {
  struct Case {
    const char* name;
    Size picture;
    Size window;
    Scaling scaling;
    Rect target;
    // Whole multiples of the picture, chosen for each axis on its own: the target size divided by
    // the picture size, rounded down, but at least 1.
    Size prescaled;
  };
  // The wide window worked through: 1080 high allows 1080 * 4 / 3 = 1440 wide, which leaves (1920
  // - 1440) / 2 = 240 on each side. 1440 / 640 and 1080 / 200 round down to 2 and 5, hence 1280 x
  // 1000. In the last case 400 * 4 / 3 is cut to 533 and (600 - 533) / 2 to 33.
  const Case cases[] = {
      {"exact 4:3 window", kGraphics, {1280, 960}, Scaling::Sharp, {0, 0, 1280, 960}, {1280, 800}},
      {"wide window: bars left and right",
       kGraphics,
       {1920, 1080},
       Scaling::Sharp,
       {240, 0, 1440, 1080},
       {1280, 1000}},
      {"tall window: bars top and bottom",
       kGraphics,
       {800, 800},
       Scaling::Sharp,
       {0, 100, 800, 600},
       {640, 600}},
      {"text mode", kText, {1280, 960}, Scaling::Sharp, {0, 0, 1280, 960}, {1280, 800}},
      {"window smaller than the picture",
       kGraphics,
       {320, 240},
       Scaling::Sharp,
       {0, 0, 320, 240},
       {640, 200}},
      {"minimised window", kGraphics, {0, 0}, Scaling::Sharp, {0, 0, 0, 0}, {640, 200}},
      {"integer: twice 640 x 480 in a wide window, bars all round",
       kGraphics,
       {1920, 1080},
       Scaling::Integer,
       {320, 60, 1280, 960},
       {1280, 800}},
      {"integer: once 640 x 480 when twice does not fit",
       kGraphics,
       {1024, 768},
       Scaling::Integer,
       {192, 144, 640, 480},
       {640, 400}},
      {"integer: three times fills an exact window",
       kGraphics,
       {1920, 1440},
       Scaling::Integer,
       {0, 0, 1920, 1440},
       {1920, 1400}},
      {"integer: text mode keeps 4:3 too",
       kText,
       {1920, 1080},
       Scaling::Integer,
       {320, 60, 1280, 960},
       {1280, 800}},
      {"integer: no whole multiple fits, sharp instead",
       kGraphics,
       {600, 400},
       Scaling::Integer,
       {33, 0, 533, 400},
       {640, 400}},
  };
  for (const auto& [name, picture, window, scaling, target, prescaled] : cases) {
    const Placement placement = placePicture(picture, window, scaling);
    EXPECT_EQ(placement.target, target) << name;
    EXPECT_EQ(placement.prescaled, prescaled) << name;
  }
}

}  // namespace
}  // namespace pp
