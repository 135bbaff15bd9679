// Drawing only what changed must give the same window as drawing the whole.
#include <gtest/gtest.h>

#include <random>

#include "testing/test_console.h"
#include "window/picture_changes.h"
#include "window/picture_scaler.h"

namespace pp {
namespace {

// Compares a window redrawn only where changedRegions finds a difference with one scaled afresh
// from the whole picture, and checks where regions and pixels land. Random palette pictures from
// fixed seeds pass through PictureScaler into buffers of packed 32-bit pixels. This layout puts
// red at bit 16, green at bit 8 and blue at bit 0, with the top byte set for opaque.
constexpr PixelLayout kLayout{16, 8, 0, 0xff000000u};

// The generator comes in by reference, so its state moves on and a later picture differs from an
// earlier one.
Frame randomPicture(Size size, std::mt19937& random) {
  Frame frame{size.width, size.height,
              std::vector<Rgba>(static_cast<std::size_t>(size.width) * size.height)};
  for (Rgba& pixel : frame.pixels) pixel = kPalette[random() % 16];
  return frame;
}

// The buffer starts as zeros and only the target area is scaled into it, so borders around the
// picture stay 0 and take part in the comparisons.
std::vector<std::uint32_t> scaledWhole(const PictureScaler& scaler, const Frame& picture) {
  const Size window = scaler.window();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height, 0);
  scaler.scale(picture.pixels.data(), scaler.target(), pixels.data(), window.width, kLayout);
  return pixels;
}

TEST(PictureRedraw, ChangedRegionsRedrawnGiveTheWholePicture) {
  struct Case {
    Size picture;
    Size window;
    Scaling scaling;
  };
  // Mixes enlargements with a window of 500 x 300 that is smaller than its 640 x 400 picture,
  // where several picture pixels have to share a window pixel.
  const Case cases[] = {
      {{640, 200}, {640, 480}, Scaling::Sharp},    {{640, 200}, {1280, 960}, Scaling::Sharp},
      {{640, 400}, {1920, 1080}, Scaling::Sharp},  {{640, 200}, {3840, 2160}, Scaling::Sharp},
      {{640, 200}, {1000, 700}, Scaling::Integer}, {{640, 400}, {500, 300}, Scaling::Sharp},
  };
  std::mt19937 random(3);
  for (const Case& c : cases) {
    const PictureScaler scaler(c.picture, c.window, c.scaling);
    const Frame before = randomPicture(c.picture, random);
    // The changes below must lie inside the smallest picture, 640 x 200; the panel ends before
    // column 166 and row 187.
    Frame after = before;
    // A panel-sized dialogue and two single pixels, one at a corner.
    for (const Rect& change : {Rect{10, 98, 156, 89}, Rect{0, 0, 1, 1}, Rect{333, 150, 1, 1}})
      for (int y = change.y; y < change.y + change.height; ++y)
        for (int x = change.x; x < change.x + change.width; ++x)
          after.pixels[static_cast<std::size_t>(y) * c.picture.width + x] = kPalette[random() % 16];
    std::vector<std::uint32_t> window = scaledWhole(scaler, before);
    // Redraws over the old window, as a real update would. windowRegion has to cover every window
    // pixel a changed picture pixel contributes to; one missed at an edge would keep its old
    // colour and fail the comparison.
    for (const Rect& region : changedRegions(before, after))
      scaler.scale(after.pixels.data(), scaler.windowRegion(region), window.data(), c.window.width,
                   kLayout);
    EXPECT_EQ(window, scaledWhole(scaler, after))
        << c.window.width << " x " << c.window.height << " from " << c.picture.height;
  }
}

TEST(PictureRedraw, ChangedRegionsAreRunsOfChangedRows) {
  Frame before{640, 200, std::vector<Rgba>(640 * 200, kPalette[0])};
  EXPECT_TRUE(changedRegions(before, before).empty());
  Frame after = before;
  auto paint = [&](int x, int y) {
    after.pixels[static_cast<std::size_t>(y) * 640 + x] = kPalette[4];
  };
  paint(5, 10);
  paint(20, 11);  // same run as row 10
  paint(600, 50);
  paint(639, 199);
  // Rows 10 and 11 touch, so they form one region from column 5 to column 20, 16 wide and 2 high.
  // Unchanged rows part the others. The vector comparison also fixes the order, top to bottom.
  EXPECT_EQ(changedRegions(before, after),
            (std::vector<Rect>{{5, 10, 16, 2}, {600, 50, 1, 1}, {639, 199, 1, 1}}));
}

TEST(PictureRedraw, BlinkChangesOnlyTheBlinkingCells) {
  TestConsole console;
  Segment& segment = console.segment();
  segment.screen.mode = ScreenMode::Text;
  for (auto& row : segment.screen.cells)
    for (TextCell& cell : row) cell = TextCell{'#', 7, 1, 0};
  // The only cell with its last field set, so it alone may differ between the two blink phases
  // rendered below.
  segment.screen.cells[17][53] = TextCell{0xfe, 2, 0, 1};
  const std::vector<Rect> changed = changedRegions(renderFrame(segment, ScreenMode::Text, true),
                                                   renderFrame(segment, ScreenMode::Text, false));
  ASSERT_EQ(changed.size(), 1u);
  // Column 53 and row 17 in cells of 8 x 16 start at pixel 424, 272. The region is only required
  // to lie inside the cell, because the glyph need not fill it and just its own pixels change.
  const Rect cell{53 * 8, 17 * 16, 8, 16};
  EXPECT_GE(changed[0].x, cell.x);
  EXPECT_GE(changed[0].y, cell.y);
  EXPECT_LE(changed[0].x + changed[0].width, cell.x + cell.width);
  EXPECT_LE(changed[0].y + changed[0].height, cell.y + cell.height);
}

TEST(PictureRedraw, EachPixelShowsItsColourAtItsCentre) {
  std::mt19937 random(5);
  const Frame picture = randomPicture({640, 200}, random);
  for (const Scaling scaling : {Scaling::Integer, Scaling::Sharp}) {
    const PictureScaler scaler({640, 200}, {1280, 960}, scaling);
    const Rect target = scaler.target();
    ASSERT_EQ(target, placePicture({640, 200}, {1280, 960}, scaling).target);
    const std::vector<std::uint32_t> window = scaledWhole(scaler, picture);
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 199}, {321, 77}}) {
      const Rgba colour = picture.at(x, y);
      // Packed by hand rather than by the scaler, so it must be kept in step with the shifts in
      // kLayout.
      const std::uint32_t want = kLayout.opaque | colour.r << 16 | colour.g << 8 | colour.b;
      // The centre of picture pixel x lies at (2x + 1) / (2 * 640) of the target's width; for x =
      // 321 and a target 1280 wide that is column 643. The centre is sampled because scaling may
      // blend neighbouring colours at a pixel's edges.
      const int wx = target.x + (2 * x + 1) * target.width / 1280;
      const int wy = target.y + (2 * y + 1) * target.height / 400;
      // Here 1280 is the window's row length, not twice the picture's width as above; the two only
      // happen to be equal.
      EXPECT_EQ(window[static_cast<std::size_t>(wy) * 1280 + wx], want) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace pp
