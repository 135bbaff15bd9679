// The telling of the game for the page (src/console/telling): the help's
// words, what the screen showing takes and says, the board in words and what
// a tap points at, all as named fields for the page to present.
#include <emscripten.h>

#include <string>

#include "console/telling/telling.h"
#include "runtime/cp437.h"
#include "runtime/page_console.h"
#include "web_json.h"

namespace pp {
namespace {

std::string g_json;

void appendKey(std::string& out, const telling::ScreenKey& key) {
  out += '{';
  web::appendJsonField(out, "key", key.key);
  out += ',';
  web::appendJsonField(out, "label", key.label);
  out += ',';
  web::appendJsonField(out, "name", key.name);
  out += ',';
  web::appendJsonFlag(out, "enter", key.enter);
  out += '}';
}

void appendKeys(std::string& out, std::span<const telling::ScreenKey> keys) {
  out += "\"keys\":[";
  for (const telling::ScreenKey& key : keys) {
    if (out.back() == '}') out += ',';
    appendKey(out, key);
  }
  out += ']';
}

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// The help: "goal", its paragraphs, and "screens", each screen's "help" and
// "keys" in words.
EMSCRIPTEN_KEEPALIVE const char* pp_web_help_json() {
  static const std::string help = [] {
    std::string json = "{\"goal\":[";
    for (const std::string_view paragraph : telling::helpGoal()) {
      if (json.back() == '"') json += ',';
      web::appendJsonText(json, paragraph);
    }
    json += "],\"screens\":[";
    for (const telling::Screen& screen : telling::screens()) {
      if (json.back() == '}') json += ',';
      json += '{';
      web::appendJsonField(json, "help", screen.help);
      json += ',';
      web::appendJsonField(json, "keys", telling::helpKeysWords(screen));
      json += '}';
    }
    return json + "]}";
  }();
  return help.c_str();
}

// What the program waiting for a key shows, told by a teller that goes on
// from `memory` (empty for a new chain): "screen" (its code, or null),
// "line", "typedName", "keys" for a person now, "words" that are new for a
// screen reader, and "memory" to hand to the next call.
EMSCRIPTEN_KEEPALIVE const char* pp_web_tell(const char* memory) {
  const Segment& s = *instanceSegment();
  telling::Teller teller = telling::Teller::recall(memory);
  const std::string words = teller.tell(s);
  const std::optional<telling::ScreenId> id = telling::whichScreen(s);
  g_json = "{\"screen\":";
  if (id)
    web::appendJsonText(g_json, telling::screenOf(*id).code);
  else
    g_json += "null";
  g_json += ',';
  web::appendJsonFlag(g_json, "line", s.cursor_shown.load() != 0);
  g_json += ',';
  web::appendJsonFlag(g_json, "typedName", id && telling::screenOf(*id).typed_name);
  g_json += ',';
  appendKeys(g_json, id ? telling::keysNow(s, *id) : std::span<const telling::ScreenKey>{});
  g_json += ',';
  web::appendJsonField(g_json, "words", words);
  g_json += ',';
  web::appendJsonField(g_json, "memory", teller.memory());
  g_json += '}';
  return g_json.c_str();
}

// The board in words; at a piece choice, what each piece would do.
EMSCRIPTEN_KEEPALIVE const char* pp_web_board_words() {
  g_json = cp437TextToUtf8(telling::boardWordsNow(*instanceSegment()));
  return g_json.c_str();
}

// The key of a tap at native pixel `x`, `y`: {"key", "enter"}, or null.
EMSCRIPTEN_KEEPALIVE const char* pp_web_tap(int x, int y) {
  const std::optional<telling::TapKey> tap = telling::tapAt(*instanceSegment(), x, y);
  if (!tap) return "null";
  g_json = "{";
  web::appendJsonField(g_json, "key", tap->key);
  g_json += ',';
  web::appendJsonFlag(g_json, "enter", tap->enter);
  g_json += '}';
  return g_json.c_str();
}

// What a screen reader hears when the chain has ended with `status`.
EMSCRIPTEN_KEEPALIVE const char* pp_web_chain_end_words(int status) {
  g_json = cp437TextToUtf8(telling::chainEndWords(status, instanceSegment()->error_report));
  return g_json.c_str();
}

}  // extern "C"
