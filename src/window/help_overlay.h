// The window's help over the picture (F1): what the screen showing asks and
// the keys it takes, then the window's own keys, in the console's 8 x 16
// glyphs. The window draws it over the picture; video memory never holds it,
// so neither the programs nor a screenshot see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/render.h"

namespace pp {

struct HelpKey {
  std::string keys;  // "A to D", "Alt+Enter, F11"
  std::string does;  // "move that piece"
};

struct HelpContent {
  std::vector<std::string> about;  // what the game and the screen showing ask, in paragraphs
  std::vector<HelpKey> screen_keys;
  std::vector<HelpKey> window_keys;
};

struct HelpLine {
  std::string text;
  Rgba colour;
};

// Columns of text in the help's box, and its most lines: the box fits the
// 640 x 480 picture at the notice's scale.
inline constexpr int kHelpColumns = 76;
inline constexpr int kHelpMostLines = 27;

inline constexpr Rgba kHelpTitle{0xff, 0xff, 0x55, 0xff};
inline constexpr Rgba kHelpHeading{0x55, 0xff, 0xff, 0xff};
inline constexpr Rgba kHelpText{0xff, 0xff, 0xff, 0xff};
inline constexpr Rgba kHelpHint{0xaa, 0xaa, 0xaa, 0xff};
inline constexpr Rgba kHelpBox{0x00, 0x00, 0x00, 0xff};
inline constexpr Rgba kHelpFrame{0xaa, 0xaa, 0xaa, 0xff};
inline constexpr int kHelpPadding = 8;

// The help laid out in lines of at most kHelpColumns, words wrapped, a key's
// words indented past the column of keys; at most kHelpMostLines.
std::vector<HelpLine> helpLines(const HelpContent& content);

// The lines in the 8 x 16 glyphs on an opaque box with a grey frame.
Frame helpImage(const std::vector<HelpLine>& lines, const std::uint8_t font16[256][16]);

}  // namespace pp
