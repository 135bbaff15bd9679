// What the page reads of an instance to tell a player what to press and to
// tell a screen reader what happens: the text on the screen, whether a
// typed line is asked for, the running program and the game state record.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "console/telling/screen_text.h"
#include "runtime/cp437.h"
#include "runtime/page_console.h"
#include "web_json.h"

namespace pp {
namespace {

std::string g_text;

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

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// The 25 rows of text on the screen (in graphics mode, what was printed
// into the picture), one line each, as UTF-8.
EMSCRIPTEN_KEEPALIVE const char* pp_web_screen_text() {
  const Segment& s = *instanceSegment();
  g_text.clear();
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column)
      web::appendUtf8(g_text, cp437ToUnicode(telling::characterAt(s, row, column)));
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
    web::appendJsonText(g_text, std::string_view(name.chars, length));
  }
  g_text += "],\"program\":";
  web::appendJsonText(g_text, runningProgram(*instanceSegment()));
  g_text += '}';
  return g_text.c_str();
}

}  // extern "C"
