// The PNG writer: read-back, fresh file names and the 4:3 picture.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "window/png_writer.h"

namespace pp {
namespace {

class PngTest : public ::testing::Test {
 protected:
  TempFolder temp;
  // Initialized from temp, so it must stay declared after it.
  const std::string folder = temp.str();
};

// Reads through libpng's simplified API and returns a default Frame if either step fails, so a bad
// file shows up as a mismatch in the caller's checks.
Frame readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // Set between the two calls: the first fills in the size and the file's own format, and this one
  // makes the second convert to four bytes per pixel, the layout Rgba must have.
  image.format = PNG_FORMAT_RGBA;
  Frame frame{static_cast<int>(image.width), static_cast<int>(image.height),
              std::vector<Rgba>(static_cast<std::size_t>(image.width) * image.height)};
  if (png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr) == 0) return {};
  return frame;
}

Frame sample() {
  Frame frame{3, 2, std::vector<Rgba>(6)};
  // Picks entries 0, 3, 6, 9, 12 and 15, so no palette index repeats and swapped pixels or rows
  // can be noticed.
  for (int k = 0; k < 6; ++k) frame.pixels[static_cast<std::size_t>(k)] = kPalette[k * 3 % 16];
  return frame;
}

TEST_F(PngTest, WrittenPictureReadsBackTheSame) {
  const Frame frame = sample();
  std::string error;
  ASSERT_TRUE(writePng(folder + "/picture.png", frame, &error)) << error;
  const Frame back = readPng(folder + "/picture.png");
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, frame.pixels);
}

TEST_F(PngTest, NewPicturesNeverReplaceOldOnes) {
  std::string error;
  const std::string first = writeNewPng(folder, "shot", sample(), &error);
  const std::string second = writeNewPng(folder, "shot", sample(), &error);
  EXPECT_EQ(first, folder + "/shot-1.png");
  EXPECT_EQ(second, folder + "/shot-2.png");
  EXPECT_EQ(readPng(first).width, 3);

  // A missing folder is not created: the result is an empty path, and the error text names the
  // folder.
  EXPECT_EQ(writeNewPng(folder + "/missing", "shot", sample(), &error), "");
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(PngTest, DisplayAspectRepeatsRows) {
  Frame frame{640, 200, std::vector<Rgba>(640 * 200, kPalette[0])};
  std::fill_n(frame.pixels.begin(), 640, kPalette[15]);  // top row white
  const Frame shown = atDisplayAspect(frame);
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  // 2.4 rows on screen per picture row: rows 0 to 2 show the top row.
  EXPECT_EQ(shown.at(5, 2), kPalette[15]);
  // Row 3 falls at 3 / 2.4 = 1.25, so it shows picture row 1, unblended with the white above.
  EXPECT_EQ(shown.at(5, 3), kPalette[0]);
}

}  // namespace
}  // namespace pp
