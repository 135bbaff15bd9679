// What the page calls in an instance of the module: make the segment, start
// a program on it, push keys, read the picture and the tones, and (in the
// page's own instance) fill the speaker's samples.
#include <emscripten.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console/key_names.h"
#include "console/letterbox.h"
#include "console/render.h"
#include "console/speaker_wave.h"
#include "runtime/cp437.h"
#include "runtime/page_console.h"
#include "runtime/program_names.h"
#include "runtime/record_codes.h"

// Each program's own main (src/programs), renamed for the one module.
int pp_pawns_main(int argc, char** argv);
int pp_hopper1_main();
int pp_hopper2_main();
int pp_hopper3_main();
int pp_hopper4_main();

namespace pp {
namespace {

int startPawns() {
  char name[] = "pawns";
  char* argv[] = {name, nullptr};
  return pp_pawns_main(1, argv);
}

struct ProgramEntry {
  std::string_view name;
  int (*main)();
};

const ProgramEntry kPrograms[] = {
    {kPawnsProgram, startPawns},         {hopperProgram(1), pp_hopper1_main},
    {hopperProgram(2), pp_hopper2_main}, {hopperProgram(3), pp_hopper3_main},
    {hopperProgram(4), pp_hopper4_main},
};

Rgba g_picture[kGraphicsWidth * kTextRows * kTextGlyphHeight];
std::string g_placement;
ToneEvent g_tone;
std::string g_error;

// The speaker of the page's own instance; its tones come from whichever
// instance runs the program now.
EM_JS(int, pp_js_pull_tone, (ToneEvent * tone), { return Module["ppConsole"].pullTone(tone); });

bool pullTone(void*, ToneEvent& tone) {
  return pp_js_pull_tone(&tone) != 0;
}

struct Speaker {
  explicit Speaker(int rate_hz) : rate_hz(rate_hz), wave(rate_hz, pullTone, nullptr) {}
  int rate_hz;
  SpeakerWave wave;
  std::unique_ptr<float[]> samples;
  int capacity = 0;
};
std::unique_ptr<Speaker> g_speaker;

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

EMSCRIPTEN_KEEPALIVE Segment* pp_web_segment() {
  return instanceSegment();
}
EMSCRIPTEN_KEEPALIVE int pp_web_segment_size() {
  return sizeof(Segment);
}

// A fresh segment as on a first start; returns an error text or nullptr.
EMSCRIPTEN_KEEPALIVE const char* pp_web_create_segment(int virtual_time, double seed) {
  g_error.clear();
  if (createSegment(virtual_time != 0, static_cast<std::uint64_t>(seed), &g_error) < 0)
    return g_error.c_str();
  return nullptr;
}

// Starts a program by its hand-over name from its main, on the segment the
// page copied in and handed on as an exec hands on the descriptor. It leaves
// through a hand-over or the end of the chain; a return to the page only
// means that it waits.
EMSCRIPTEN_KEEPALIVE void pp_web_run(const char* name) {
  setenv(kConsoleFdVariable, std::to_string(kInstanceSegment).c_str(), 1);
  // The module's own default (0777) would leave every new file unreadable;
  // a program gets the usual one, as from a shell.
  umask(022);
  for (const ProgramEntry& entry : kPrograms)
    if (entry.name == name) web::endChain(entry.main());
  web::endChain(2);
}

EMSCRIPTEN_KEEPALIVE int pp_web_push_key(int length, int first, int second) {
  const KeyCode key{static_cast<std::uint8_t>(length == 2 ? 2 : 1),
                    {static_cast<char>(first), static_cast<char>(second)}};
  return pushKey(*instanceSegment(), key) ? 1 : 0;
}

// 1 while the program waits for a key and none is queued.
EMSCRIPTEN_KEEPALIVE int pp_web_waiting_for_key() {
  return waitsForKeyWithNoneQueued(*instanceSegment()) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::uint32_t pp_web_video_generation() {
  return pictureGeneration(*instanceSegment());
}

EMSCRIPTEN_KEEPALIVE int pp_web_has_blinking_cells() {
  const Segment& s = *instanceSegment();
  return hasBlinkingCells(s, s.screen.mode) ? 1 : 0;
}

// The native picture, RGBA; its size from pp_web_picture_width/height.
EMSCRIPTEN_KEEPALIVE Rgba* pp_web_render(int blink_visible) {
  const Segment& s = *instanceSegment();
  renderInto(s, s.screen.mode, blink_visible != 0, g_picture, nativeSize(s.screen.mode).width);
  return g_picture;
}
EMSCRIPTEN_KEEPALIVE int pp_web_picture_width() {
  return nativeSize(instanceSegment()->screen.mode).width;
}
EMSCRIPTEN_KEEPALIVE int pp_web_picture_height() {
  return nativeSize(instanceSegment()->screen.mode).height;
}

EMSCRIPTEN_KEEPALIVE const char* pp_web_error_report() {
  return instanceSegment()->error_report;
}
EMSCRIPTEN_KEEPALIVE int pp_web_chain_status() {
  return instanceSegment()->chain_status;
}

EMSCRIPTEN_KEEPALIVE int pp_web_tones_queued() {
  return instanceSegment()->tones.empty() ? 0 : 1;
}

// The next queued tone, or nullptr.
EMSCRIPTEN_KEEPALIVE ToneEvent* pp_web_pop_tone() {
  return popTone(*instanceSegment(), g_tone) ? &g_tone : nullptr;
}

// Where the picture goes on a canvas, as JSON: "x", "y", "width", "height",
// then "prescaledWidth" and "prescaledHeight", the size of the
// nearest-neighbour pass.
EMSCRIPTEN_KEEPALIVE const char* pp_web_place(int picture_width, int picture_height,
                                              int canvas_width, int canvas_height,
                                              int integer_scaling) {
  const Placement placement =
      placePicture({picture_width, picture_height}, {canvas_width, canvas_height},
                   integer_scaling ? Scaling::Integer : Scaling::Sharp);
  g_placement = "{\"x\":" + std::to_string(placement.target.x) +
                ",\"y\":" + std::to_string(placement.target.y) +
                ",\"width\":" + std::to_string(placement.target.width) +
                ",\"height\":" + std::to_string(placement.target.height) +
                ",\"prescaledWidth\":" + std::to_string(placement.prescaled.width) +
                ",\"prescaledHeight\":" + std::to_string(placement.prescaled.height) + "}";
  return g_placement.c_str();
}

// The console's key map and program list, as JSON, for the page to read once.
EMSCRIPTEN_KEEPALIVE const char* pp_web_console_tables() {
  static const std::string tables = consoleTablesJson();
  return tables.c_str();
}

EMSCRIPTEN_KEEPALIVE int pp_web_cp437(int code_point) {
  return unicodeToCp437(static_cast<char32_t>(code_point));
}

// The most characters a player's name may have: the page's name field takes
// no more.
EMSCRIPTEN_KEEPALIVE int pp_web_longest_player_name() {
  return static_cast<int>(kLongestPlayerName);
}

// The next `count` samples of the speaker, asked for now, peaks at
// +-amplitude.
EMSCRIPTEN_KEEPALIVE float* pp_web_speaker_fill(int count, int rate_hz, float amplitude) {
  if (!g_speaker || g_speaker->rate_hz != rate_hz) g_speaker = std::make_unique<Speaker>(rate_hz);
  Speaker& speaker = *g_speaker;
  if (speaker.capacity < count) {
    speaker.samples = std::make_unique<float[]>(static_cast<std::size_t>(count));
    speaker.capacity = count;
  }
  speaker.wave.fill(speaker.samples.get(), count, static_cast<double>(monotonicMicros()),
                    amplitude);
  return speaker.samples.get();
}

// Nothing sounding, queued or ringing out: the page may stop its audio.
EMSCRIPTEN_KEEPALIVE int pp_web_speaker_drained() {
  return !g_speaker || g_speaker->wave.drained();
}

// The page stopped its audio: the next fill places the stream anew.
EMSCRIPTEN_KEEPALIVE void pp_web_speaker_restart() {
  if (g_speaker) g_speaker->wave.restart();
}

}  // extern "C"
