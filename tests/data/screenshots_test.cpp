// The software centre's description: the screenshots it names are the
// README's pictures in docs/, of the size it gives, and still what the game
// draws (tools/readme_pictures writes them afresh); its newest release is
// this version.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pp {
namespace {

// Checks the description against the source tree and the built tool. The picture test collects
// names and sizes with a pattern, has the tool draw into a temporary folder, and compares shipped
// and fresh pictures pixel by pixel once both are decoded. The release test takes the first
// release entry in the text, so a new release belongs above the older ones.
const std::string kMetainfo = PP_SOURCE_DIR "/data/org.pawnsparade.PawnsParade.metainfo.xml";

// A file that cannot be opened gives an empty string, which the tests catch by requiring at least
// one match.
std::string readAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Screenshot {
  std::string name;
  unsigned width;
  unsigned height;
};

std::vector<Screenshot> namedScreenshots() {
  // Groups 1, 2 and 3 are width, height and file name. Attribute order and spacing are fixed, and
  // a name may hold only lowercase letters and hyphens before .png.
  static const std::regex image(
      R"re(<image type="source" width="(\d+)" height="(\d+)">https://pawnsparade\.org/screenshots/([a-z-]+\.png)</image>)re");
  // Has to outlive the loop, because the matches point into it.
  const std::string text = readAll(kMetainfo);
  std::vector<Screenshot> shots;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), image);
       it != std::sregex_iterator(); ++it) {
    shots.push_back({(*it)[3], static_cast<unsigned>(std::stoul((*it)[1])),
                     static_cast<unsigned>(std::stoul((*it)[2]))});
  }
  return shots;
}

struct Pixels {
  bool read = false;
  unsigned width = 0;
  unsigned height = 0;
  std::vector<png_byte> rgba;
};

Pixels decoded(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Pixels pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on it: 640 by 200 pixels at four
  // bytes each take 512000 bytes.
  image.format = PNG_FORMAT_RGBA;
  pixels.rgba.resize(PNG_IMAGE_SIZE(image));
  pixels.read = png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr) != 0;
  pixels.width = image.width;
  pixels.height = image.height;
  return pixels;
}

TEST(Screenshots, AreTheReadmePicturesAsTheGameDrawsThemNow) {
  const std::vector<Screenshot> shots = namedScreenshots();
  // Every <image> of the description is of the form read above.
  const std::string text = readAll(kMetainfo);
  // Counted without the pattern, so an image written in another form makes the counts differ
  // instead of being skipped silently.
  std::size_t images = 0;
  for (std::size_t at = text.find("<image"); at != std::string::npos;
       at = text.find("<image", at + 1))
    ++images;
  ASSERT_EQ(shots.size(), images);
  // With no images at all the counts agree at 0, and the loop below would check nothing.
  ASSERT_FALSE(shots.empty());
  TempFolder fresh;
  const std::string tool = PP_BUILD_DIR "/tools/readme_pictures " + fresh.str() + " > /dev/null";
  ASSERT_EQ(std::system(tool.c_str()), 0);
  for (const Screenshot& shot : shots) {
    const Pixels shipped = decoded(PP_SOURCE_DIR "/docs/" + shot.name);
    ASSERT_TRUE(shipped.read) << "docs/" << shot.name;
    EXPECT_EQ(shipped.width, shot.width) << shot.name;
    EXPECT_EQ(shipped.height, shot.height) << shot.name;
    const Pixels drawn = decoded(fresh.file(shot.name));
    ASSERT_TRUE(drawn.read) << "readme_pictures wrote no " << shot.name;
    // Compared inside EXPECT_TRUE so that a failure prints the advice and not the pixel data.
    EXPECT_TRUE(drawn.rgba == shipped.rgba)
        << "docs/" << shot.name << " is not what the game draws now: run tools/readme_pictures";
  }
}

TEST(Description, ItsNewestReleaseIsThisVersion) {
  const std::string text = readAll(kMetainfo);
  const std::smatch first = [&] {
    std::smatch match;
    std::regex_search(text, match, std::regex(R"re(<release version="([^"]+)")re"));
    return match;
  }();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[1], PP_VERSION);
}

}  // namespace
}  // namespace pp
