// The code page 437 glyphs the screens print, from the Debian console fonts.
#include <gtest/gtest.h>

#include "runtime/cp437.h"
#include "testing/test_console.h"

namespace pp {
namespace {

bool blank(const std::uint8_t* rows, int height) {
  for (int k = 0; k < height; ++k)
    if (rows[k] != 0) return false;
  return true;
}

TEST(Fonts, EveryCharacterTheScreensPrintHasAGlyphInBothFonts) {
  TestConsole console;
  const Segment& s = console.segment();
  // Letters, shades, blocks, box lines, the small square, the phi sign and
  // the triple bar, which the 8-row font lacks.
  for (int code : {65,  122, 61,  40,  176, 177, 178, 179, 186, 187, 188, 191,
                   192, 196, 200, 201, 205, 217, 218, 219, 237, 240, 254}) {
    EXPECT_FALSE(blank(s.font8[code], 8)) << code;
    EXPECT_FALSE(blank(s.font16[code], 16)) << code;
  }
  for (int code : {0, 32}) {
    EXPECT_TRUE(blank(s.font8[code], 8)) << code;
    EXPECT_TRUE(blank(s.font16[code], 16)) << code;
  }
  for (int row = 0; row < 16; ++row) EXPECT_EQ(s.font16[219][row], 0xFF) << "full block";
}

TEST(Fonts, CodePageMapsBothWays) {
  const std::pair<int, char32_t> cases[] = {{65, U'A'},       {176, U'\u2591'}, {219, U'\u2588'},
                                            {240, U'\u2261'}, {237, U'\u03C6'}, {254, U'\u25A0'},
                                            {201, U'\u2554'}, {130, U'\u00E9'}};
  for (const auto& [code, unicode] : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(code)), unicode) << code;
    EXPECT_EQ(unicodeToCp437(unicode), code) << code;
  }
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1) << "the euro sign has no code";
}

// For a speech server, which reads UTF-8: a name typed with a character of
// the code page, a line end kept as it is.
TEST(Fonts, TextOfTheCodePageAsUtf8) {
  EXPECT_EQ(cp437TextToUtf8("ZO\x82, \xE0\n\xDB"), "ZO\u00E9, \u03B1\n\u2588");
  EXPECT_EQ(cp437TextToUtf8(""), "");
}

}  // namespace
}  // namespace pp
