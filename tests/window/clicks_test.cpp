// A click in the window back to the native picture's pixel.
#include "window/clicks.h"

#include <gtest/gtest.h>

namespace pp {
namespace {

TEST(Clicks, WindowPixelsBackToTheNativePicture) {
  // 640 x 200 shown at 1280 x 960, 40 pixels from the left.
  const Rect target{40, 0, 1280, 960};
  const Size picture{640, 200};
  struct Case {
    int x, y;
    std::optional<PicturePoint> expected;
  };
  const Case cases[] = {
      {40, 0, PicturePoint{0, 0}},         {41, 4, PicturePoint{0, 0}}, {42, 5, PicturePoint{1, 1}},
      {1319, 959, PicturePoint{639, 199}}, {39, 100, std::nullopt},  // the bar on the left
      {1320, 100, std::nullopt},           {100, 960, std::nullopt},    {100, -1, std::nullopt},
  };
  for (const auto& [x, y, expected] : cases) EXPECT_EQ(pictureAt(target, picture, x, y), expected);
  EXPECT_EQ(pictureAt({0, 0, 0, 0}, picture, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace pp
