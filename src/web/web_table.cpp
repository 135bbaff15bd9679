// What the page's table reads of an instance: where the screen's memory, the
// tone log and the record lie in the segment, whose turn it is and the seats'
// names; and, on a guest, the tones it is sent, queued for its speaker.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "computer/seat.h"
#include "runtime/cp437.h"
#include "runtime/page_console.h"
#include "runtime/record_codes.h"
#include "shared/text.h"

namespace pp {
namespace {

int g_layout[18];
std::string g_name;

int offsetIn(const Segment& s, const void* field) {
  return static_cast<int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&s));
}

// The seats exist once the setup has named every player: a turn has begun,
// or a game was won and its names stay until the next one.
int seatCount(const Segment& s) {
  const GameRecord& r = s.game;
  if (r.playerCount < 2 || r.playerCount > 4) return 0;
  if (r.currentPlayer < 1 && !isWonGame(r.winnerCode)) return 0;
  for (int n = 0; n < r.playerCount; ++n)
    if (r.playerName[n].length == 0 || r.playerName[n].length > RecordText::kCapacity) return 0;
  return r.playerCount;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// Offsets from the segment's start: pixels, cells, mode, cursor row,
// cursor column, foreground, cursor shown, video generation, the tone ring's
// tail and its tones (a tone stays there after the speaker took it, until
// the ring comes round), record, waiting for a key; then the ring's length,
// the size of a tone, of the record and of the segment; then the chain's
// length and its log.
EMSCRIPTEN_KEEPALIVE int* pp_web_table_layout() {
  const Segment& s = *instanceSegment();
  const int fields[] = {
      offsetIn(s, &s.screen.pixels),
      offsetIn(s, &s.screen.cells),
      offsetIn(s, &s.screen.mode),
      offsetIn(s, &s.screen.cursor_row),
      offsetIn(s, &s.screen.cursor_column),
      offsetIn(s, &s.screen.foreground),
      offsetIn(s, &s.cursor_shown),
      offsetIn(s, &s.video_generation),
      offsetIn(s, &s.tones.tail),
      offsetIn(s, &s.tones.items),
      offsetIn(s, &s.game),
      offsetIn(s, &s.waiting_for_key),
      static_cast<int>(decltype(s.tones)::kCapacity),
      static_cast<int>(sizeof(ToneEvent)),
      static_cast<int>(sizeof(GameRecord)),
      static_cast<int>(sizeof(Segment)),
      offsetIn(s, &s.chain_length),
      offsetIn(s, &s.chain_log),
  };
  static_assert(sizeof fields == sizeof g_layout);
  std::copy(std::begin(fields), std::end(fields), g_layout);
  return g_layout;
}

// Whose keys the game takes now: 0 the host's (the offer of a kept game,
// the title, the menu, the setup, the congratulations), else the seat whose
// turn it is, in the main program or in its move program.
EMSCRIPTEN_KEEPALIVE int pp_web_table_turn_seat() {
  const Segment& s = *instanceSegment();
  if (runningProgram(s).empty() || isWonGame(s.game.winnerCode)) return 0;
  const int player = s.game.currentPlayer;
  return seatCount(s) > 0 && player >= 1 && player <= s.game.playerCount ? player : 0;
}

EMSCRIPTEN_KEEPALIVE int pp_web_table_seat_count() {
  return seatCount(*instanceSegment());
}

// The seat's name as every display shows it, upper-cased, in UTF-8.
EMSCRIPTEN_KEEPALIVE const char* pp_web_table_seat_name(int seat) {
  const Segment& s = *instanceSegment();
  g_name.clear();
  if (seat < 1 || seat > seatCount(s)) return g_name.c_str();
  for (char c : upperCased(s.game.playerName[seat - 1].view()))
    appendUtf8(g_name, cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return g_name.c_str();
}

EMSCRIPTEN_KEEPALIVE int pp_web_table_seat_is_computer(int seat) {
  const Segment& s = *instanceSegment();
  if (seat < 1 || seat > seatCount(s)) return 0;
  return computer::seatOf(s.game.playerName[seat - 1].view()) != computer::Seat::Person;
}

// The program that runs, for a guest's touch keys.
EMSCRIPTEN_KEEPALIVE const char* pp_web_table_program() {
  g_name = runningProgram(*instanceSegment());
  return g_name.c_str();
}

// A guest's speaker: a tone the host played, to start at `start_us` on this
// page's clock; 0 when the ring is full.
EMSCRIPTEN_KEEPALIVE int pp_web_table_queue_tone(double frequency_hz, double duration_ticks,
                                                 double start_us) {
  const ToneEvent tone{frequency_hz, duration_ticks, static_cast<std::int64_t>(start_us)};
  return instanceSegment()->tones.push(tone) ? 1 : 0;
}

}  // extern "C"
