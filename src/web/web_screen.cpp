// What the page reads of an instance to tell a player what to press and to
// tell a screen reader what happens: the text on the screen, whether a
// typed line is asked for, the running program and the game state record.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/cp437.h"
#include "runtime/page_console.h"

namespace pp {
namespace {

std::string g_text;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A character a JSON text can hold as it is, or escaped.
void appendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code == 0x7F) {
      out += ' ';
    } else {
      appendUtf8(out, cp437ToUnicode(code));
    }
  }
  out += '"';
}

template <typename Numbers>
void appendNumbers(std::string& out, const char* name, const Numbers& numbers) {
  out += '"';
  out += name;
  out += "\":[";
  bool first = true;
  for (const auto n : numbers) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(n);
  }
  out += "],";
}

void appendNumber(std::string& out, const char* name, int n) {
  out += '"';
  out += name;
  out += "\":" + std::to_string(n) + ',';
}

// A glyph of the graphics screen's font as 64 bits, top row first.
std::uint64_t glyphBits(const std::uint8_t (&rows)[8]) {
  std::uint64_t bits = 0;
  for (const std::uint8_t row : rows) bits = bits << 8 | row;
  return bits;
}

// The characters of the graphics font by their pictures; printable ASCII
// first, so a picture two characters share reads as the usual one.
std::unordered_map<std::uint64_t, std::uint8_t> glyphsOf(const Segment& s) {
  std::unordered_map<std::uint64_t, std::uint8_t> glyphs;
  for (int pass = 0; pass < 2; ++pass) {
    for (int code = 0; code < 256; ++code) {
      const bool printable = code >= 0x20 && code < 0x7F;
      if (printable != (pass == 0)) continue;
      glyphs.emplace(glyphBits(s.font8[code]), static_cast<std::uint8_t>(code));
    }
  }
  return glyphs;
}

// The character printed into the 8x8 pixels of a text cell of the graphics
// screen, or a blank: text there is painted into the picture, in one colour
// over another, so the cell's pixels in the colour that is not black (or the
// rarer one) are the glyph.
char32_t characterInPixels(const Segment& s, int row, int column,
                           const std::unordered_map<std::uint64_t, std::uint8_t>& glyphs) {
  constexpr int kGlyphSize = 8;
  const int top = row * kGlyphSize, left = column * kGlyphSize;
  int colours[2] = {s.screen.pixels[top][left], -1};
  int counts[2] = {0, 0};
  for (int y = top; y < top + kGlyphSize; ++y) {
    for (int x = left; x < left + kGlyphSize; ++x) {
      const int colour = s.screen.pixels[y][x];
      if (colour == colours[0]) {
        ++counts[0];
      } else if (colours[1] < 0 || colour == colours[1]) {
        colours[1] = colour;
        ++counts[1];
      } else {
        return U' ';  // three colours: a drawing, not text
      }
    }
  }
  if (colours[1] < 0) return U' ';
  const bool first_is_glyph = colours[1] == 0 || (colours[0] != 0 && counts[0] < counts[1]);
  const int foreground = first_is_glyph ? colours[0] : colours[1];
  std::uint64_t bits = 0;
  for (int y = top; y < top + kGlyphSize; ++y)
    for (int x = left; x < left + kGlyphSize; ++x)
      bits = bits << 1 | (s.screen.pixels[y][x] == foreground);
  const auto found = glyphs.find(bits);
  return found == glyphs.end() ? U' ' : cp437ToUnicode(found->second);
}

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// The 25 rows of text on the screen (in graphics mode, what was printed
// into the picture), one line each, as UTF-8.
EMSCRIPTEN_KEEPALIVE const char* pp_web_screen_text() {
  const Segment& s = *instanceSegment();
  g_text.clear();
  if (s.screen.mode == ScreenMode::Graphics) {
    const auto glyphs = glyphsOf(s);
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < kTextColumns; ++column)
        appendUtf8(g_text, characterInPixels(s, row, column, glyphs));
      g_text += '\n';
    }
    return g_text.c_str();
  }
  for (const auto& row : s.screen.cells) {
    for (const TextCell& cell : row)
      appendUtf8(g_text, cell.character < 0x20 ? U' ' : cp437ToUnicode(cell.character));
    g_text += '\n';
  }
  return g_text.c_str();
}

// 1 while the program reads a typed line.
EMSCRIPTEN_KEEPALIVE int pp_web_line_input() {
  return instanceSegment()->cursor_shown.load() != 0 ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int pp_web_graphics_mode() {
  return instanceSegment()->screen.mode == ScreenMode::Graphics ? 1 : 0;
}

// The game state record as JSON, names as their characters.
EMSCRIPTEN_KEEPALIVE const char* pp_web_record_json() {
  const GameRecord& game = instanceSegment()->game;
  g_text = "{";
  appendNumbers(g_text, "piecesHome", game.piecesHome);
  appendNumbers(g_text, "piecePosition", game.piecePosition);
  appendNumber(g_text, "winnerCode", game.winnerCode);
  appendNumber(g_text, "playerCount", game.playerCount);
  appendNumber(g_text, "currentPlayer", game.currentPlayer);
  appendNumber(g_text, "diceValue", game.diceValue);
  appendNumber(g_text, "captureFlag", game.captureFlag);
  appendNumber(g_text, "soundOff", game.soundOff);
  g_text += "\"playerName\":[";
  for (int player = 0; player < 4; ++player) {
    if (player > 0) g_text += ',';
    const RecordText& name = game.playerName[player];
    const auto length = std::min<std::size_t>(name.length, RecordText::kCapacity);
    appendJsonText(g_text, std::string_view(name.chars, length));
  }
  g_text += "],\"program\":";
  appendJsonText(g_text, runningProgram(*instanceSegment()));
  g_text += '}';
  return g_text.c_str();
}

}  // extern "C"
