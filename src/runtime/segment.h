// The console's shared segment: video memory, keyboard and tone queues, the
// clock, the game state record and the chain of programs. One memfd mapping,
// inherited across every hand-over; the console host (window or test console)
// and the running program both see it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/game_record.h"
#include "runtime/runtime.h"

namespace pp {

constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr double kTicksPerSecond = 18.2;

struct TextCell {
  std::uint8_t character;
  std::uint8_t foreground;  // 0 to 15
  std::uint8_t background;  // 0 to 15
  std::uint8_t blink;       // 1: the foreground blinks
};

struct KeyCode {
  std::uint8_t length;  // 1 or 2
  char bytes[2];
};

struct ToneEvent {
  double frequency_hz;
  double duration_ticks;
  std::int64_t start_us;  // on the console's clock
};

struct ProgramName {
  char text[12];
};

struct Segment {
  static constexpr std::uint32_t kMagic = 0x50504331;  // "PPC1"
  static constexpr int kKeyQueueSize = 64;
  static constexpr int kToneRingSize = 1024;
  static constexpr int kToneLogSize = 8192;
  static constexpr int kChainLogSize = 256;

  std::uint32_t magic;
  std::uint32_t size_bytes;

  // Clock: virtual time in the test console, the real monotonic clock in the
  // window.
  std::uint8_t virtual_time;
  std::uint64_t random_seed;
  std::atomic<std::uint64_t> reseed_count;
  std::atomic<std::int64_t> virtual_now_us;

  // Video memory.
  ScreenMode mode;
  std::int8_t cursor_row;     // 1 to 25
  std::int8_t cursor_column;  // 1 to 80
  std::uint8_t foreground;
  std::uint8_t background;
  std::uint8_t blink;
  std::atomic<std::uint8_t> cursor_shown;  // a line input is waiting
  std::atomic<std::uint32_t> video_generation;
  std::uint8_t pixels[kGraphicsHeight][kGraphicsWidth];
  TextCell cells[kTextRows][kTextColumns];
  std::uint8_t font8[256][8];    // graphics-mode glyphs, bit 7 leftmost
  std::uint8_t font16[256][16];  // text-mode glyphs

  // Keyboard: the host or test pushes at key_tail, the program pops at
  // key_head. key_signal is the futex word bumped on every push.
  std::atomic<std::uint32_t> key_head;
  std::atomic<std::uint32_t> key_tail;
  KeyCode keys[kKeyQueueSize];
  std::atomic<std::uint32_t> key_signal;
  std::atomic<std::uint32_t> waiting_for_key;
  // Counts every change of waiting_for_key, so a console can tell that the
  // program waited all the time it looked at the queue.
  std::atomic<std::uint32_t> wait_changes;

  // Speaker: tones to sound, pulled by the audio callback; speaker_busy_until
  // is when the last queued tone ends. The log keeps every tone played.
  // tone_signal is the futex word bumped when a tone is queued.
  std::atomic<std::uint32_t> tone_head;
  std::atomic<std::uint32_t> tone_tail;
  ToneEvent tone_ring[kToneRingSize];
  std::atomic<std::int64_t> speaker_busy_until_us;
  std::atomic<std::uint64_t> tone_count;
  ToneEvent tone_log[kToneLogSize];
  std::atomic<std::uint32_t> tone_signal;

  // Programs: state_signal is the futex word bumped when the program starts
  // waiting for a key or ends.
  std::atomic<std::uint32_t> state_signal;
  std::atomic<std::uint32_t> chain_length;
  ProgramName chain_log[kChainLogSize];
  // A test may hold each program at its start, to look at the record as the
  // hand-over left it.
  std::atomic<std::uint32_t> hold_at_start;
  std::atomic<std::uint32_t> held;
  std::atomic<std::uint32_t> release_signal;
  std::atomic<std::uint8_t> chain_ended;
  std::int32_t chain_status;
  char error_report[2048];

  GameRecord game;
};

// Creates a zeroed segment in a new memfd: the record is all zero, as on a
// first start. Fonts are loaded into it; a missing font file is an error
// (message in `error`). Returns the descriptor, or -1.
int createSegment(bool virtual_time, std::uint64_t seed, std::string* error);
// Maps the segment of a descriptor; nullptr when it is no console segment.
Segment* mapSegment(int fd);
void unmapSegment(Segment* segment);
// A zeroed segment in `memory` with the fonts loaded; false (reason in
// `error`) when a font file is missing.
bool initSegment(void* memory, bool virtual_time, std::uint64_t seed, std::string* error);
bool isConsoleSegment(const Segment& segment);

// The name of the environment variable that hands the descriptor on.
constexpr const char* kConsoleFdVariable = "PAWNS_CONSOLE_FD";
// The process id of the console host that started the chain.
constexpr const char* kConsoleHostVariable = "PAWNS_CONSOLE_HOST";

// Futex on a 32-bit word of the shared segment (works across processes).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int timeout_ms = -1);
void futexWakeAll(std::atomic<std::uint32_t>& word);

// Console side helpers.
bool pushKey(Segment& segment, KeyCode key);
bool popTone(Segment& segment, ToneEvent& tone);
std::int64_t monotonicMicros();
// The upper-case name of the program that started last; empty before the
// first.
std::string runningProgram(const Segment& segment);
// Lets the program held at its start go on.
void releaseHeldProgram(Segment& segment);

}  // namespace pp
