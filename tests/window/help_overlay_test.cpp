// The window's help: laid out to fit its box, drawn in its glyphs.
#include "window/help_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "window/picture_output.h"

namespace pp {
namespace {

std::vector<std::string> texts(const std::vector<HelpLine>& lines) {
  std::vector<std::string> out;
  for (const HelpLine& line : lines) out.push_back(line.text);
  return out;
}

TEST(HelpOverlay, KeysInAColumnTheirWordsWrappedBesideIt) {
  const std::string long_words(40, 'x');
  HelpContent content;
  content.about = {"The main menu."};
  content.screen_keys = {{"P", "play"}, {"Esc", "quit"}};
  content.window_keys = {{"F1", "this help"},
                         {"F9, F10", long_words + " " + long_words},
                         {"A very long name of keys", "does"}};
  const std::vector<std::string> lines = texts(helpLines(content));
  const std::vector<std::string> expected = {
      "How to play",
      "",
      "The main menu.",
      "",
      "The screen showing",
      "  P               play",
      "  Esc             quit",
      "",
      "Keys of the window (the game never sees them)",
      "  F1              this help",
      "  F9, F10         " + long_words,
      "                  " + long_words,
      "  A very long name of keys",
      "                  does",
      "",
      "F1 or Esc closes this help.",
  };
  EXPECT_EQ(lines, expected);
}

TEST(HelpOverlay, TooMuchIsCutButTheWayToCloseItStays) {
  HelpContent content;
  content.about.assign(40, "A paragraph.");
  const std::vector<HelpLine> lines = helpLines(content);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kHelpMostLines));
  EXPECT_EQ(lines.back().text, "F1 or Esc closes this help.");
  for (const HelpLine& line : lines)
    EXPECT_LE(line.text.size(), static_cast<std::size_t>(kHelpColumns)) << line.text;
  // A word longer than a line is cut at the box's edge.
  content.about = {std::string(200, 'w')};
  EXPECT_EQ(helpLines(content)[2].text.size(), static_cast<std::size_t>(kHelpColumns));
}

TEST(HelpOverlay, EachLineInItsColourOnAnOpaqueFramedBox) {
  static std::uint8_t font[256][16] = {};
  font['H'][0] = 0x80;   // the top left pixel of the glyph
  font['F'][15] = 0x01;  // the bottom right one
  const std::vector<HelpLine> lines = helpLines({});
  const Frame image = helpImage(lines, font);
  constexpr int kInset = 1 + kHelpPadding;
  ASSERT_EQ(image.width, kHelpColumns * 8 + 2 * kInset);
  ASSERT_EQ(image.height, static_cast<int>(lines.size()) * 16 + 2 * kInset);
  EXPECT_EQ(image.at(0, 0), kHelpFrame);
  EXPECT_EQ(image.at(image.width - 1, image.height - 1), kHelpFrame);
  EXPECT_EQ(image.at(1, 1), kHelpBox);
  EXPECT_EQ(image.at(kInset, kInset), kHelpTitle);  // "How to play"
  EXPECT_EQ(image.at(kInset + 1, kInset), kHelpBox);
  const int last_row = kInset + (static_cast<int>(lines.size()) - 1) * 16;
  EXPECT_EQ(image.at(kInset + 7, last_row + 15), kHelpHint);  // "F1 or Esc ..."
  EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(),
                          [](const Rgba& pixel) { return pixel.a == 0xff; }));
}

// In the middle of the picture, at the notice's scale; a window too small
// for the box gets it whole, shrunk.
TEST(HelpOverlay, PlacedInTheMiddleWholeInAnyWindow) {
  Frame help;
  help.width = 626;
  help.height = 450;
  struct Case {
    Size output;
    SDL_Rect expected;
  };
  const Case cases[] = {
      {{640, 480}, {7, 15, 626, 450}},     {{1280, 960}, {14, 30, 1252, 900}},
      {{1600, 960}, {174, 30, 1252, 900}},  // black bars beside the picture
      {{554, 416}, {0, 8, 554, 398}},       // the smallest window the screen may allow
      {{320, 240}, {0, 5, 320, 230}},
  };
  for (const auto& [output, expected] : cases) {
    const SDL_Rect place = helpPlace(help, output);
    EXPECT_EQ(std::tie(place.x, place.y, place.w, place.h),
              std::tie(expected.x, expected.y, expected.w, expected.h))
        << output.width << " x " << output.height;
  }
}

}  // namespace
}  // namespace pp
