// The speaker's wave: tone timing to the sample and no audible aliasing.
#include "console/speaker_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <deque>
#include <vector>

namespace pp {
namespace {

constexpr int kRate_hz = 48000;
constexpr double kSample_us = 1e6 / kRate_hz;
constexpr float kAmplitude = 0.5f;
constexpr double kTick_us = 1e6 / kTicksPerSecond;
constexpr int kBuffer = 512;

struct Queue {
  std::deque<ToneEvent> tones;
  double now_us = 0;
  double queued_late_us = 0;  // a tone is queued this long after its start
};

bool pullFrom(void* context, ToneEvent& tone) {
  auto& queue = *static_cast<Queue*>(context);
  if (queue.tones.empty() ||
      static_cast<double>(queue.tones.front().start_us) + queue.queued_late_us > queue.now_us)
    return false;
  tone = queue.tones.front();
  queue.tones.pop_front();
  return true;
}

// The console time the device asks at, so that sample n of the stream sounds
// the console time n sample periods after 0, less the steps' half width.
constexpr int kLag = SpeakerWave::kHalfTaps;
double askedAt_us(int samples_made) {
  return samples_made * kSample_us + SpeakerWave::kLateness_us;
}

std::vector<float> play(std::deque<ToneEvent> tones, int count, double queued_late_us = 0) {
  Queue queue{std::move(tones), 0, queued_late_us};
  SpeakerWave wave(kRate_hz, &pullFrom, &queue);
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (int at = 0; at < count; at += kBuffer) {
    queue.now_us = askedAt_us(at + kBuffer);
    wave.fill(samples.data() + at, std::min(kBuffer, count - at), queue.now_us, kAmplitude);
  }
  return samples;
}

// The first sample from `from` on at half the amplitude or more.
int onset(const std::vector<float>& samples, int from) {
  int n = from;
  while (n < static_cast<int>(samples.size()) && std::abs(samples[n]) < kAmplitude / 2) ++n;
  return n;
}

bool silent(const std::vector<float>& samples, int from, int to) {
  for (int n = from; n < to; ++n)
    if (std::abs(samples[static_cast<std::size_t>(n)]) > 1e-6f) return false;
  return true;
}

TEST(SpeakerWave, TonesStartAtTheirTimesToTheSample) {
  const auto tick = static_cast<std::int64_t>(std::llround(kTick_us));
  const std::vector<float> samples =
      play({{1000, 1, 0}, {0, 1, tick}, {500, 1, 2 * tick}, {0, 0, 3 * tick}, {700, 1, 4 * tick}},
           15000);
  constexpr int kRinging = SpeakerWave::kHalfTaps;
  for (const int tick_count : {0, 2, 4})
    EXPECT_NEAR(onset(samples, tick_count * 2637), kLag + tick_count * kTick_us / kSample_us, 1)
        << "the tone of tick " << tick_count;
  EXPECT_TRUE(silent(samples, kLag + 2638 + kRinging, kLag + 5275 - kRinging));  // frequency 0
  EXPECT_TRUE(silent(samples, kLag + 7913 + kRinging, kLag + 10549 - kRinging));
  for (float sample : samples)
    EXPECT_LE(std::abs(sample), kAmplitude * 1.2f);  // the steps ring by 9 % of their height
}

// The level of `frequency_hz` in `samples`, Blackman-windowed, against the
// strongest of them.
double levelAt(const std::vector<float>& samples, double frequency_hz) {
  std::complex<double> sum = 0;
  const auto n = static_cast<double>(samples.size());
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const double x = 2 * M_PI * static_cast<double>(k) / n;
    const double window = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    sum += samples[k] * window *
           std::polar(1.0, -2 * M_PI * frequency_hz * static_cast<double>(k) / kRate_hz);
  }
  return std::abs(sum);
}

TEST(SpeakerWave, HighTonesFoldNoHarmonicBackIntoHearing) {
  struct Case {
    double tone_hz;
    std::vector<double> folded_hz;  // where the harmonics above half the rate land
  };
  const Case cases[] = {{13000, {9000, 17000, 5000}}, {15000, {3000, 21000}}, {2080, {20960}}};
  for (const Case& c : cases) {
    const std::vector<float> all = play({{c.tone_hz, 20, 0}}, 40000);
    const std::vector<float> steady(all.begin() + 4000, all.end());
    const double fundamental = levelAt(steady, c.tone_hz);
    for (const double folded : c.folded_hz)
      EXPECT_LT(20 * std::log10(levelAt(steady, folded) / fundamental), -60)
          << c.tone_hz << " Hz at " << folded << " Hz";
  }
}

TEST(SpeakerWave, LateToneStartsAtOnceWithItsFullLength) {
  // Queued 40 ms after its start at sample 4800, when the stream has passed
  // it: heard from the next buffer on, for one tick.
  const std::vector<float> late = play({{800, 1, 100000}}, 12000, 40000);
  const int heard = onset(late, 0);
  EXPECT_GT(heard, 4800);
  EXPECT_LE(heard, 4800 + 40000 / kSample_us);
  EXPECT_TRUE(silent(late, heard + 2637 + SpeakerWave::kHalfTaps, 12000));
  EXPECT_FALSE(silent(late, heard + 2637 - 2 * SpeakerWave::kHalfTaps, heard + 2637));
}

// The device stops once the wave has drained and starts again, late by
// `lateness_us`, when the next tone is queued; the stream then plays from
// that start. Returns where each tone is heard against its start, in samples.
std::vector<double> heardAfterPauses(const std::vector<ToneEvent>& tones,
                                     const std::vector<double>& lateness_us) {
  Queue queue{{tones.begin(), tones.end()}};
  SpeakerWave wave(kRate_hz, &pullFrom, &queue);
  std::vector<double> heard;
  std::vector<float> buffer(kBuffer);
  for (std::size_t k = 0; k < tones.size(); ++k) {
    const double started_us = static_cast<double>(tones[k].start_us) + lateness_us[k];
    wave.restart();
    std::vector<float> run;
    for (int made = 0; made == 0 || !wave.drained(); made += kBuffer) {
      queue.now_us = started_us + made * kSample_us;
      wave.fill(buffer.data(), kBuffer, queue.now_us, kAmplitude);
      run.insert(run.end(), buffer.begin(), buffer.end());
    }
    // The stream starts again from silence: no click before the tone.
    EXPECT_TRUE(silent(run, 0, onset(run, 0) - 2 * SpeakerWave::kHalfTaps)) << "tone " << k;
    heard.push_back(started_us / kSample_us + onset(run, 0) -
                    static_cast<double>(tones[k].start_us) / kSample_us);
  }
  return heard;
}

TEST(SpeakerWave, TonesAfterAPauseKeepTheirTimesAgainstEachOther) {
  const std::vector<double> heard =
      heardAfterPauses({{850, 1, 100000}, {850, 1, 600000}, {1260, 1, 900000}}, {0, 7000, 2500});
  EXPECT_NEAR(heard[1], heard[0], 1);
  EXPECT_NEAR(heard[2], heard[0], 1);
  // The stream lags the clock by a buffer and the lateness allowed.
  EXPECT_NEAR(heard[0], kBuffer + SpeakerWave::kLateness_us / kSample_us + kLag, 2);
}

TEST(SpeakerWave, DrainedOnlyOnceTheLastToneHasRungOut) {
  Queue queue{{{1000, 1, 0}}};
  SpeakerWave wave(kRate_hz, &pullFrom, &queue);
  std::vector<float> buffer(kBuffer);
  int made = 0;
  for (; made < 20000 && !wave.drained(); made += kBuffer) {
    queue.now_us = askedAt_us(made + kBuffer);
    wave.fill(buffer.data(), kBuffer, queue.now_us, kAmplitude);
  }
  // The tone ends at sample 2637 + kLag; it rings for kHalfTaps more.
  EXPECT_GE(made, 2637 + kLag + SpeakerWave::kHalfTaps);
  EXPECT_LT(made, 2637 + kLag + SpeakerWave::kHalfTaps + 2 * kBuffer);
  queue.now_us += kBuffer * kSample_us;
  wave.fill(buffer.data(), kBuffer, queue.now_us, kAmplitude);
  EXPECT_TRUE(silent(buffer, 0, kBuffer));
  queue.tones.push_back({500, 1, static_cast<std::int64_t>(queue.now_us) + 100000});
  queue.queued_late_us = -200000;
  queue.now_us += kBuffer * kSample_us;
  wave.fill(buffer.data(), kBuffer, queue.now_us, kAmplitude);
  EXPECT_FALSE(wave.drained());  // a tone waits to start
}

}  // namespace
}  // namespace pp
