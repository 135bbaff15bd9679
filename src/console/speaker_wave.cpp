#include "console/speaker_wave.h"

#include <algorithm>
#include <cmath>

namespace pp {
namespace {

// While silent the stream's clock follows the console's clock again once
// they drift this far apart.
constexpr double kReanchor_us = 5000;

// The integral of a square wave of +1 then -1 from phase 0 to `phase`: a
// triangle, so a sample's value is the wave's mean over the sample's period
// and an edge inside it gives a value between the levels instead of a click.
double squareIntegral(double phase_cycles) {
  return phase_cycles < 0.5 ? phase_cycles : 1.0 - phase_cycles;
}

}  // namespace

SpeakerWave::SpeakerWave(int sample_rate_hz, PullTone pull, void* context)
    : sample_rate_hz_(sample_rate_hz), pull_(pull), context_(context) {}

bool SpeakerWave::takeNext(double now_us) {
  ToneEvent tone;
  if (!pull_(context_, tone)) return false;
  const double start_us = std::max(static_cast<double>(tone.start_us), now_us);
  const double length_us = std::max(0.0, tone.duration_ticks) / kTicksPerSecond * 1e6;
  voice_ = Voice{tone.frequency_hz, start_us, start_us + length_us};
  has_voice_ = true;
  // The phase starts anew only with a new pitch, so repeated tones of one
  // pitch join without a seam.
  if (tone.frequency_hz != last_frequency_hz_) phase_cycles_ = 0;
  last_frequency_hz_ = tone.frequency_hz;
  return true;
}

double SpeakerWave::integrate(double frequency_hz, double length_us) {
  if (frequency_hz <= 0) return 0;  // frequency 0 is silence
  const double cycles = phase_cycles_ + frequency_hz * length_us * 1e-6;
  const double end_phase = cycles - std::floor(cycles);
  const double area_cycles = squareIntegral(end_phase) - squareIntegral(phase_cycles_);
  phase_cycles_ = end_phase;
  return area_cycles / frequency_hz * 1e6;
}

void SpeakerWave::fill(float* out, int count, double now_us, float amplitude) {
  const double buffer_us = count * 1e6 / sample_rate_hz_;
  // The buffer covers the console's clock up to now: a tone queued before
  // this call lies inside it and starts at its own time, to the sample.
  const double anchor_us = now_us - buffer_us;
  if (idle() && std::abs(next_sample_us_ - anchor_us) > kReanchor_us) next_sample_us_ = anchor_us;
  render(out, count, next_sample_us_, amplitude);
  next_sample_us_ += buffer_us;
}

void SpeakerWave::render(float* out, int count, double start_us, float amplitude) {
  const double sample_us = 1e6 / sample_rate_hz_;
  // Once the queue is found empty it stays so for this buffer: the callback
  // then only writes silence.
  bool queue_empty = false;
  for (int n = 0; n < count; ++n) {
    double at_us = start_us + n * sample_us;
    const double end_us = at_us + sample_us;
    double area = 0;
    while (at_us < end_us) {
      if (!has_voice_ && (queue_empty || !takeNext(at_us))) {
        queue_empty = true;
        break;
      }
      if (voice_.start_us >= end_us) break;
      at_us = std::max(at_us, voice_.start_us);
      const double until_us = std::min(end_us, voice_.end_us);
      area += integrate(voice_.frequency_hz, until_us - at_us);
      at_us = until_us;
      if (at_us >= voice_.end_us) has_voice_ = false;
    }
    out[n] = static_cast<float>(amplitude * area / sample_us);
  }
}

}  // namespace pp
