// The band-limited square wave of the queued tones, sample by sample.
#include "console/speaker_wave.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pp {
namespace {

// The band-limited step: the integral of a Kaiser-windowed sinc over
// kHalfTaps samples each side. Cut off at 0.46 of the rate, its stop band
// (under -80 dB) begins at half the rate, so nothing folds back.
constexpr int kPhases = 64;  // table points per sample, linear between
constexpr double kCutoff = 0.46;
constexpr double kKaiserBeta = 7.86;
constexpr int kIntegrationSteps = 16;  // per table point
// A drained stream left running follows the console's clock again once they
// drift this far apart.
constexpr double kReanchor_us = 5000;

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

std::vector<double> makeStepTable() {
  constexpr int half = SpeakerWave::kHalfTaps;
  const int points = 2 * half * kPhases + 1;
  const double dt = 1.0 / (kPhases * kIntegrationSteps);
  auto impulse = [](double t) {
    const double x = 2 * kCutoff * t;
    const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
    const double r = t / half;
    const double window =
        besselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kKaiserBeta);
    return 2 * kCutoff * sinc * window;
  };
  std::vector<double> table(static_cast<std::size_t>(points));
  double sum = 0;
  for (int i = 1; i < points; ++i) {
    const double t0 = -half + static_cast<double>(i - 1) / kPhases;
    for (int k = 0; k < kIntegrationSteps; ++k)
      sum += impulse(t0 + (k + 0.5) * dt) * dt;  // midpoint rule
    table[static_cast<std::size_t>(i)] = sum;
  }
  for (double& value : table) value /= sum;  // settles at exactly 1
  return table;
}

// The band-limited step's value `x` samples after its edge, -kHalfTaps < x < kHalfTaps.
double bandLimitedStep(double x) {
  static const std::vector<double> table = makeStepTable();
  const double at = (x + SpeakerWave::kHalfTaps) * kPhases;
  const auto i = std::clamp(static_cast<std::size_t>(at), std::size_t{0}, table.size() - 2);
  const double fraction = at - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * fraction;
}

double squareLevel(double frequency_hz, double phase_cycles) {
  if (frequency_hz <= 0) return 0;  // frequency 0 is silence
  return phase_cycles < 0.5 ? 1 : -1;
}

}  // namespace

SpeakerWave::SpeakerWave(int sample_rate_hz, PullTone pull, void* context)
    : sample_us_(1e6 / sample_rate_hz), pull_(pull), context_(context) {}

bool SpeakerWave::drained() const {
  return !has_voice_ && queue_empty_ && edge_level_ == 0 &&
         static_cast<double>(next_sample_) > last_edge_ + kHalfTaps + 1;
}

void SpeakerWave::anchor(int count, double now_us) {
  double frontier_us = now_us - count * sample_us_ - kLateness_us;
  // A tone that waited longer than the stream lags starts the stream, so
  // the tones after it keep their times against it.
  if (has_voice_ || takeNext(-1e300)) frontier_us = std::min(frontier_us, voice_.start_us);
  origin_us_ = frontier_us - static_cast<double>(next_sample_ + kHalfTaps) * sample_us_;
  anchored_ = true;
}

void SpeakerWave::fill(float* out, int count, double now_us, float amplitude) {
  const double lag_us = count * sample_us_ + kLateness_us;
  const double frontier_us =
      origin_us_ + static_cast<double>(next_sample_ + kHalfTaps) * sample_us_;
  if (!anchored_ || (drained() && std::abs(frontier_us - (now_us - lag_us)) > kReanchor_us))
    anchor(count, now_us);
  queue_empty_ = false;
  for (int k = 0; k < count; ++k) {
    const double from_us = origin_us_ + static_cast<double>(next_sample_ + kHalfTaps) * sample_us_;
    makeEdges(from_us, from_us + sample_us_);
    const std::size_t slot = static_cast<std::size_t>(next_sample_ % kRing);
    sample_level_ += steps_[slot];
    out[k] = static_cast<float>(amplitude * (sample_level_ + residues_[slot]));
    steps_[slot] = 0;
    residues_[slot] = 0;
    ++next_sample_;
  }
}

bool SpeakerWave::takeNext(double now_us) {
  ToneEvent tone;
  if (!pull_(context_, tone)) return false;
  const double start_us = std::max(static_cast<double>(tone.start_us), now_us);
  const double length_us = std::max(0.0, tone.duration_ticks) / kTicksPerSecond * 1e6;
  voice_ = Voice{tone.frequency_hz, start_us, start_us + length_us};
  has_voice_ = true;
  voice_started_ = false;
  return true;
}

void SpeakerWave::startVoice() {
  // Repeated tones of one pitch back to back join without a seam; any other
  // tone starts high.
  const bool joins = voice_.start_us <= last_end_us_ + 0.5;
  if (!joins || voice_.frequency_hz != last_frequency_hz_) phase_cycles_ = 0;
  addEdge(voice_.start_us, squareLevel(voice_.frequency_hz, phase_cycles_));
  voice_started_ = true;
}

void SpeakerWave::endVoice() {
  const double end_us = voice_.end_us;
  has_voice_ = false;
  last_end_us_ = end_us;
  last_frequency_hz_ = voice_.frequency_hz;
  // A tone back to back takes the level over; else the speaker falls silent.
  if (!queue_empty_ && !takeNext(end_us)) queue_empty_ = true;
  if (has_voice_ && voice_.start_us <= end_us + 0.5) return;
  addEdge(end_us, 0);
}

void SpeakerWave::makeEdges(double from_us, double to_us) {
  double at_us = from_us;
  while (at_us < to_us) {
    if (!has_voice_ && (queue_empty_ || !takeNext(at_us))) {
      queue_empty_ = true;
      return;
    }
    if (voice_.start_us >= to_us) return;
    at_us = std::max(at_us, voice_.start_us);
    if (!voice_started_) startVoice();
    const double until_us = std::min(to_us, voice_.end_us);
    squareEdges(at_us, until_us);
    at_us = until_us;
    if (at_us >= voice_.end_us) endVoice();
  }
}

void SpeakerWave::squareEdges(double from_us, double to_us) {
  const double frequency_hz = voice_.frequency_hz;
  if (frequency_hz <= 0) return;
  double at_us = from_us;
  for (;;) {
    const double edge_phase = phase_cycles_ < 0.5 ? 0.5 : 1.0;
    const double edge_us = at_us + (edge_phase - phase_cycles_) / frequency_hz * 1e6;
    if (edge_us >= to_us) {
      // Rounding must not carry the phase over an edge it did not lay.
      phase_cycles_ = std::min(phase_cycles_ + (to_us - at_us) * frequency_hz * 1e-6,
                               std::nextafter(edge_phase, 0.0));
      return;
    }
    phase_cycles_ = edge_phase >= 1.0 ? 0.0 : edge_phase;
    addEdge(edge_us, squareLevel(frequency_hz, phase_cycles_));
    at_us = edge_us;
  }
}

void SpeakerWave::addEdge(double at_us, double to_level) {
  const double height = to_level - edge_level_;
  if (height == 0) return;
  edge_level_ = to_level;
  const double u = position(at_us);
  last_edge_ = u;
  const auto first =
      std::max(next_sample_, static_cast<std::int64_t>(std::floor(u)) - kHalfTaps + 1);
  const auto last = static_cast<std::int64_t>(std::floor(u)) + kHalfTaps;
  const auto step_at = std::max(next_sample_, static_cast<std::int64_t>(std::ceil(u)));
  steps_[static_cast<std::size_t>(step_at % kRing)] += height;
  for (std::int64_t j = first; j <= last; ++j) {
    const double x = static_cast<double>(j) - u;
    const double whole = j >= step_at ? 1.0 : 0.0;
    residues_[static_cast<std::size_t>(j % kRing)] += height * (bandLimitedStep(x) - whole);
  }
}

}  // namespace pp
