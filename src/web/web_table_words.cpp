// The words a device at a table shows (src/table/words.h), for the page's
// table: it reads them here instead of keeping its own.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "table/words.h"

namespace pp {
namespace {

std::string g_word;

// Our own words, UTF-8 as they are.
std::string quoted(std::string_view word) {
  std::string out = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// {"keyDropped", "notices": {code: word}} for the host's notices that show
// a word.
EMSCRIPTEN_KEEPALIVE const char* pp_web_table_words() {
  static const std::string words = [] {
    std::string json = "{\"keyDropped\":" + quoted(table::kKeyDroppedWord) + ",\"notices\":{";
    for (const table::NoticeCode code :
         {table::NoticeCode::WaitForTurn, table::NoticeCode::SeatTaken,
          table::NoticeCode::HostEndsGame}) {
      if (json.back() != '{') json += ',';
      json +=
          "\"" + std::to_string(static_cast<int>(code)) + "\":" + quoted(table::noticeWord(code));
    }
    return json + "}}";
  }();
  return words.c_str();
}

// A device's word of its relay (table::relayWord), all that a host shows:
// `relay` 0 connecting, 1 connected, 2 reconnecting.
EMSCRIPTEN_KEEPALIVE const char* pp_web_table_relay_word(int relay) {
  g_word = table::relayWord(static_cast<table::RelayState>(relay));
  return g_word.c_str();
}

// A guest's lasting word ("" while all is well): `relay` as above, the host
// silent for `host_silent_ms` since it last spoke or the relay came back,
// whichever is later.
EMSCRIPTEN_KEEPALIVE const char* pp_web_table_guest_word(int relay, int joined, int host_away,
                                                         double host_silent_ms) {
  g_word = table::guestWord({static_cast<table::RelayState>(relay), joined != 0, host_away != 0,
                             static_cast<std::int64_t>(host_silent_ms)});
  return g_word.c_str();
}
}  // extern "C"
