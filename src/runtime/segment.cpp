// Creating, mapping and inheriting the console's shared segment.
#include "runtime/segment.h"

#include <cstring>
#include <new>

#include "runtime/fonts.h"

namespace pp {

// Sets up the shared segment and gives the console host and the running program small operations
// on it. A segment is filled once by initSegment and recognised later by isConsoleSegment; after
// that both sides work on the same atomics and queues. Where one side may be asleep, the word is
// changed first and the sleepers woken second, so a side about to sleep on the old value finds it
// gone. Names of started programs are kept in a circular log indexed by a count that keeps
// growing.
bool initSegment(void* memory, bool virtual_time, std::uint64_t seed, std::string* error) {
  // The braces zero the queues, counters and game record, while Screen takes its own defaults,
  // such as the cursor at row 1, column 1.
  auto* segment = new (memory) Segment{};
  segment->magic = Segment::kMagic;
  segment->size_bytes = sizeof(Segment);
  segment->virtual_time = virtual_time ? 1 : 0;
  segment->random_seed = seed;
  return loadFonts(segment->font8, segment->font16, error);
}

bool isConsoleSegment(const Segment& segment) {
  // The size also turns away a segment written by a build whose Segment is larger or smaller.
  return segment.magic == Segment::kMagic && segment.size_bytes == sizeof(Segment);
}

bool pushKey(Segment& segment, KeyCode key) {
  if (!segment.keys.push(key)) return false;  // buffer full
  segment.keys.wake();
  return true;
}

bool popTone(Segment& segment, ToneEvent& tone) {
  return segment.tones.pop(tone);
}

// The flag and the queue are read apart; only when no change of the flag came
// between the reads did the program wait, with nothing queued, all along.
bool waitsForKeyWithNoneQueued(const Segment& segment) {
  const std::uint32_t changes = segment.wait_changes.load();
  const bool waiting = segment.waiting_for_key.load() != 0;
  const bool empty = segment.keys.empty();
  return waiting && empty && segment.wait_changes.load() == changes;
}

std::string runningProgram(const Segment& segment) {
  const std::uint32_t n = segment.chain_length.load();
  if (n == 0) return {};
  // The log wraps: with a count of 257 the last name is in slot 256 % 256 = 0.
  const ProgramName& name = segment.chain_log[(n - 1) % Segment::kChainLogSize];
  // A name that fills all 12 bytes has no closing zero, so the length is bounded.
  return std::string(name.text, strnlen(name.text, sizeof name.text));
}

std::vector<std::string> programsRun(const Segment& segment) {
  const std::uint32_t n = segment.chain_length.load();
  // With 300 starts this is 44, and the loop reads slots 44 to 255, then 0 to 43, oldest first.
  const std::uint32_t first = n > Segment::kChainLogSize ? n - Segment::kChainLogSize : 0;
  std::vector<std::string> names;
  for (std::uint32_t k = first; k < n; ++k) {
    const ProgramName& name = segment.chain_log[k % Segment::kChainLogSize];
    names.emplace_back(name.text, strnlen(name.text, sizeof name.text));
  }
  return names;
}

void releaseHeldProgram(Segment& segment) {
  // Cleared before the signal moves, so whoever sees the new signal also sees the hold gone.
  segment.held.store(0);
  segment.release_signal.fetch_add(1);
  futexWakeAll(segment.release_signal);
}

void holdEachStart(Segment& segment, bool hold) {
  segment.hold_at_start.store(hold ? 1 : 0);
}

bool programHeld(const Segment& segment) {
  return segment.held.load() != 0;
}

void markPictureChanged(Segment& segment) {
  // The release pairs with the acquire in pictureGeneration: a reader that sees the new number
  // also sees the picture written before it.
  segment.video_generation.fetch_add(1, std::memory_order_release);
}

std::uint32_t pictureGeneration(const Segment& segment) {
  return segment.video_generation.load(std::memory_order_acquire);
}

std::uint32_t stateSeen(const Segment& segment) {
  return segment.state_signal.load();
}

// Take `seen` from stateSeen before testing the condition; a change in between then ends the wait
// at once. Test again afterwards, as a timeout looks the same as a change.
void waitForStateChange(Segment& segment, std::uint32_t seen, int timeout_ms) {
  futexWait(segment.state_signal, seen, timeout_ms);
}

void signalStateChange(Segment& segment) {
  segment.state_signal.fetch_add(1);
  futexWakeAll(segment.state_signal);
}

bool chainEnded(const Segment& segment) {
  return segment.chain_ended.load() != 0;
}

void clearChainEnd(Segment& segment) {
  segment.chain_ended.store(0);
  segment.chain_status = 0;
}

std::int64_t virtualNow_us(const Segment& segment) {
  return segment.virtual_now_us.load();
}

}  // namespace pp
