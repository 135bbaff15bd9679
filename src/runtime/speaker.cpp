// The speaker: tones queued back to back on the console's clock.
#include <algorithm>
#include <cmath>

#include "runtime/internal.h"

namespace pp {
namespace {

using detail::seg;

void queueForAudio(const ToneEvent& tone) {
  Segment& s = seg();
  const std::uint32_t tail = s.tone_tail.load(std::memory_order_relaxed);
  if (tail - s.tone_head.load(std::memory_order_acquire) >= Segment::kToneRingSize) return;
  s.tone_ring[tail % Segment::kToneRingSize] = tone;
  s.tone_tail.store(tail + 1, std::memory_order_release);
}

void logTone(const ToneEvent& tone) {
  Segment& s = seg();
  const std::uint64_t n = s.tone_count.load();
  s.tone_log[n % Segment::kToneLogSize] = tone;
  s.tone_count.store(n + 1);
}

}  // namespace

void playTone(double frequency_hz, double duration_ticks) {
  Segment& s = seg();
  const auto duration_us = static_cast<std::int64_t>(
      std::llround(std::max(0.0, duration_ticks) / kTicksPerSecond * 1e6));
  const Backend& console = detail::backend();
  const std::int64_t busy_until = s.speaker_busy_until_us.load();
  const std::int64_t queue_at = busy_until - console.tone_lead_us;
  if (queue_at > console.now_us()) console.sleep_until_us(queue_at);
  const ToneEvent tone{frequency_hz, duration_ticks, std::max(console.now_us(), busy_until)};
  queueForAudio(tone);
  logTone(tone);
  s.speaker_busy_until_us.store(tone.start_us + duration_us);
}

}  // namespace pp
