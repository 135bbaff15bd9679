// What the page's table reads of a game's instance: whose turn it is and the
// seats' names; and, on a guest, the tones it is sent, queued for its speaker.
#include <emscripten.h>

#include <string>

#include "console/table_seats.h"
#include "runtime/page_console.h"

namespace pp {
namespace {

std::string g_name;

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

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
