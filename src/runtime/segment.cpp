// Creating, mapping and inheriting the console's shared segment.
#include "runtime/segment.h"

#include <cstring>
#include <new>

#include "runtime/fonts.h"

namespace pp {

bool initSegment(void* memory, bool virtual_time, std::uint64_t seed, std::string* error) {
  auto* segment = new (memory) Segment{};
  segment->magic = Segment::kMagic;
  segment->size_bytes = sizeof(Segment);
  segment->virtual_time = virtual_time ? 1 : 0;
  segment->random_seed = seed;
  segment->mode = ScreenMode::Text;
  segment->cursor_row = 1;
  segment->cursor_column = 1;
  segment->foreground = 7;
  return loadFonts(segment->font8, segment->font16, error);
}

bool isConsoleSegment(const Segment& segment) {
  return segment.magic == Segment::kMagic && segment.size_bytes == sizeof(Segment);
}

bool pushKey(Segment& segment, KeyCode key) {
  const std::uint32_t tail = segment.key_tail.load();
  if (tail - segment.key_head.load() >= Segment::kKeyQueueSize) return false;  // buffer full
  segment.keys[tail % Segment::kKeyQueueSize] = key;
  segment.key_tail.store(tail + 1);
  segment.key_signal.fetch_add(1);
  futexWakeAll(segment.key_signal);
  return true;
}

bool popTone(Segment& segment, ToneEvent& tone) {
  const std::uint32_t head = segment.tone_head.load(std::memory_order_relaxed);
  if (head == segment.tone_tail.load(std::memory_order_acquire)) return false;
  tone = segment.tone_ring[head % Segment::kToneRingSize];
  segment.tone_head.store(head + 1, std::memory_order_release);
  return true;
}

std::string runningProgram(const Segment& segment) {
  const std::uint32_t n = segment.chain_length.load();
  if (n == 0) return {};
  const ProgramName& name = segment.chain_log[(n - 1) % Segment::kChainLogSize];
  return std::string(name.text, strnlen(name.text, sizeof name.text));
}

void releaseHeldProgram(Segment& segment) {
  segment.held.store(0);
  segment.release_signal.fetch_add(1);
  futexWakeAll(segment.release_signal);
}

}  // namespace pp
