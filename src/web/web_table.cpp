// What the page's table reads of an instance: where the screen's memory, the
// tone log and the record lie in the segment, whose turn it is and the seats'
// names; and, on a guest, the tones it is sent, queued for its speaker.
#include <emscripten.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "console/table_seats.h"
#include "runtime/page_console.h"

namespace pp {
namespace {

int g_layout[18];
std::string g_name;

int offsetIn(const Segment& s, const void* field) {
  return static_cast<int>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&s));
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

EMSCRIPTEN_KEEPALIVE int pp_web_table_turn_seat() {
  return tableTurnSeat(*instanceSegment());
}

EMSCRIPTEN_KEEPALIVE int pp_web_table_seat_count() {
  return tableSeatCount(*instanceSegment());
}

EMSCRIPTEN_KEEPALIVE const char* pp_web_table_seat_name(int seat) {
  g_name = tableSeatName(*instanceSegment(), seat);
  return g_name.c_str();
}

EMSCRIPTEN_KEEPALIVE int pp_web_table_seat_is_computer(int seat) {
  return tableSeatIsComputer(*instanceSegment(), seat) ? 1 : 0;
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
