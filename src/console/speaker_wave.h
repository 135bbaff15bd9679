// The speaker's sound: the queued tones as a square wave whose edges are
// band-limited steps, each tone at its start time on the console's clock,
// back to back to the sample.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/segment.h"

namespace pp {

class SpeakerWave {
 public:
  // Takes the next queued tone; false when none is queued.
  using PullTone = bool (*)(void* context, ToneEvent& tone);

  // A step's ringing reaches this many samples to either side of its edge;
  // the stream is that much behind its edges.
  static constexpr int kHalfTaps = 32;
  // How much later than its clock a device may ask for its samples.
  static constexpr double kLateness_us = 10000;

  SpeakerWave(int sample_rate_hz, PullTone pull, void* context);

  // Fills the next `count` samples of the stream, peaks at +-amplitude;
  // `now_us` is the console's clock as the device asks for them. The stream
  // runs one buffer and kLateness_us behind the clock, so a tone queued by
  // `now_us` is heard at its own time. A tone found later than that starts
  // at once and keeps its full length. Never blocks.
  void fill(float* out, int count, double now_us, float amplitude);

  // Nothing sounding, queued or still ringing out: the device may stop.
  bool drained() const;
  // The device stopped: the next fill places the stream on the clock anew,
  // so that the next tone is heard as long after its start as every tone.
  void restart() { anchored_ = false; }

 private:
  struct Voice {
    double frequency_hz;
    double start_us;
    double end_us;
  };
  static constexpr int kRing = 128;  // more than the 2 * kHalfTaps + 1 samples an edge touches

  void anchor(int count, double now_us);
  bool takeNext(double now_us);
  void startVoice();
  void endVoice();
  // Lays the edges of the console time [from_us, to_us) into the ring.
  void makeEdges(double from_us, double to_us);
  void squareEdges(double from_us, double to_us);
  void addEdge(double at_us, double to_level);
  double position(double at_us) const { return (at_us - origin_us_) / sample_us_; }

  double sample_us_;
  PullTone pull_;
  void* context_;
  bool anchored_ = false;
  bool queue_empty_ = false;  // for the rest of one fill
  Voice voice_{};
  bool has_voice_ = false;
  bool voice_started_ = false;
  double phase_cycles_ = 0;  // 0 to 1: high for the first half
  double last_frequency_hz_ = 0;
  double last_end_us_ = -1e300;
  // Sample n of the stream is the console time origin_us_ + n sample
  // periods; edges are laid kHalfTaps samples ahead of the next one made.
  double origin_us_ = 0;
  std::int64_t next_sample_ = 0;
  double edge_level_ = 0;                 // the wave's level after the edges laid so far
  double sample_level_ = 0;               // its level at the next sample, steps only
  double last_edge_ = -1e18;              // in samples
  std::array<double, kRing> steps_{};     // whole steps starting at a sample
  std::array<double, kRing> residues_{};  // the band-limited steps less the whole ones
};

}  // namespace pp
