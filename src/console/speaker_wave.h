// The speaker's sound: the queued tones as a band-limited square wave, each
// at its start time on the console's clock, back to back to the sample.
#pragma once

#include "runtime/segment.h"

namespace pp {

class SpeakerWave {
 public:
  // Takes the next queued tone; false when none is queued.
  using PullTone = bool (*)(void* context, ToneEvent& tone);

  SpeakerWave(int sample_rate_hz, PullTone pull, void* context);

  // Fills the next `count` samples of the stream, peaks at +-amplitude;
  // `now_us` is the console's clock as the device asks for them. A tone that
  // was due earlier starts at once and keeps its full length; one due later
  // waits. Never blocks.
  void fill(float* out, int count, double now_us, float amplitude);

  // No tone sounding or waiting to start.
  bool idle() const { return !has_voice_; }

 private:
  struct Voice {
    double frequency_hz;
    double start_us;
    double end_us;
  };

  void render(float* out, int count, double start_us, float amplitude);
  bool takeNext(double now_us);
  // The wave's integral over `length_us` from the current phase, which it
  // advances.
  double integrate(double frequency_hz, double length_us);

  int sample_rate_hz_;
  PullTone pull_;
  void* context_;
  Voice voice_{};
  bool has_voice_ = false;
  double phase_cycles_ = 0;  // 0 to 1
  double last_frequency_hz_ = 0;
  // The console time of the next sample of the stream.
  double next_sample_us_ = 0;
};

}  // namespace pp
