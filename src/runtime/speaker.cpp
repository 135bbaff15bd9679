// The speaker: tones queued back to back on the console's clock.
#include <algorithm>
#include <cmath>

#include "runtime/internal.h"

namespace pp {
namespace {

using detail::seg;

// A full ring drops the tone for the window's audio, as ever; a console
// that reads every tone from the ring is waited for.
void queueForAudio(const ToneEvent& tone) {
  Segment& s = seg();
  const Backend& console = detail::backend();
  for (;;) {
    const std::uint32_t seen = s.tones.seen();
    if (s.tones.push(tone)) break;
    if (console.wait_for_tone_room == nullptr) return;
    console.wait_for_tone_room(seen);
  }
  // The window's speaker sleeps until a tone comes.
  if (!s.virtual_time) s.tones.wake();
}

}  // namespace

namespace detail {

void waitForToneRoom(std::uint32_t seen) {
  Segment& s = seg();
  signalStateChange(s);
  futexWait(s.tones.signal, seen);
}

}  // namespace detail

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
  s.speaker_busy_until_us.store(tone.start_us + duration_us);
}

}  // namespace pp
