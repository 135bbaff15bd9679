// The console's shared segment: video memory, keyboard and tone queues, the
// clock, the game state record and the chain of programs. One memfd mapping,
// inherited across every hand-over; the console host (window or test console)
// and the running program both see it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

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

// What the picture on the screen is made of and where the next text goes:
// the mode, the cursor, the colours, and the picture of each mode (only the
// current mode's is shown; selecting the other mode clears it). A snapshot
// keeps the same.
struct Screen {
  ScreenMode mode = ScreenMode::Text;
  std::int8_t cursor_row = 1;     // 1 to 25
  std::int8_t cursor_column = 1;  // 1 to 80
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t blink = 0;
  std::uint8_t pixels[kGraphicsHeight][kGraphicsWidth] = {};
  TextCell cells[kTextRows][kTextColumns] = {};
};

// A queue between a console and its program, one side pushing and the other
// popping: the keyboard's keys, the speaker's tones. `signal` is the futex
// word a waiting side sleeps on, bumped by wake().
template <typename Item, std::uint32_t kSize>
struct Ring {
  static constexpr std::uint32_t kCapacity = kSize;

  std::atomic<std::uint32_t> head;
  std::atomic<std::uint32_t> tail;
  Item items[kSize];
  std::atomic<std::uint32_t> signal;

  // False, and nothing queued, when the ring is full.
  bool push(const Item& item) {
    const std::uint32_t at = tail.load(std::memory_order_relaxed);
    if (at - head.load(std::memory_order_acquire) >= kSize) return false;
    items[at % kSize] = item;
    tail.store(at + 1, std::memory_order_release);
    return true;
  }
  bool pop(Item& item) {
    const std::uint32_t at = head.load(std::memory_order_relaxed);
    if (at == tail.load(std::memory_order_acquire)) return false;
    item = items[at % kSize];
    head.store(at + 1, std::memory_order_release);
    return true;
  }
  bool empty() const {
    return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire);
  }
  // The signal as it is now, to wait for a change from.
  std::uint32_t seen() const { return signal.load(); }
  void wake();
};

struct Segment {
  static constexpr std::uint32_t kMagic = 0x50504332;  // "PPC2"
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
  Screen screen;
  std::atomic<std::uint8_t> cursor_shown;  // a line input is waiting
  // Counts every typed line ended with Enter, so a console can tell a line
  // asked again after a refused answer from one still being typed.
  std::atomic<std::uint32_t> lines_entered;
  std::atomic<std::uint32_t> video_generation;
  std::uint8_t font8[256][8];    // graphics-mode glyphs, bit 7 leftmost
  std::uint8_t font16[256][16];  // text-mode glyphs

  // Keyboard: the console pushes, the program pops; the signal is bumped at
  // every push.
  Ring<KeyCode, 64> keys;
  std::atomic<std::uint32_t> waiting_for_key;
  // Counts every change of waiting_for_key, so a console can tell that the
  // program waited all the time it looked at the queue.
  std::atomic<std::uint32_t> wait_changes;

  // Speaker: the program pushes the tones to sound, the window's audio
  // callback pulls them; speaker_busy_until is when the last queued tone
  // ends. The signal is bumped when a tone is queued for the window, and by
  // a test console that has read the ring.
  Ring<ToneEvent, 1024> tones;
  std::atomic<std::int64_t> speaker_busy_until_us;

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

template <typename Item, std::uint32_t kSize>
void Ring<Item, kSize>::wake() {
  signal.fetch_add(1);
  futexWakeAll(signal);
}

// Console side helpers.
bool pushKey(Segment& segment, KeyCode key);
bool popTone(Segment& segment, ToneEvent& tone);
std::int64_t monotonicMicros();
// The program waits for a key and none is queued, and did so all the time
// this looked.
bool waitsForKeyWithNoneQueued(const Segment& segment);
// The upper-case name of the program that started last; empty before the
// first.
std::string runningProgram(const Segment& segment);
// Every program of the chain in order, the last kChainLogSize at most.
std::vector<std::string> programsRun(const Segment& segment);
// Lets the program held at its start go on.
void releaseHeldProgram(Segment& segment);
// Programs started from now on are held at their start, or no longer.
void holdEachStart(Segment& segment, bool hold);
bool programHeld(const Segment& segment);
// The picture changed other than through the programs' drawing.
void markPictureChanged(Segment& segment);
std::uint32_t pictureGeneration(const Segment& segment);
// The state signal as it is now, and a wait for it to move on from `seen`.
std::uint32_t stateSeen(const Segment& segment);
void waitForStateChange(Segment& segment, std::uint32_t seen, int timeout_ms = -1);
// Wakes whoever waits for the state signal.
void signalStateChange(Segment& segment);
// The chain has ended (the program made it known), and the mark taken off
// before a new chain starts.
bool chainEnded(const Segment& segment);
void clearChainEnd(Segment& segment);
// The test console's clock.
std::int64_t virtualNow_us(const Segment& segment);

}  // namespace pp
