#include "console/speaker_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace pp {
namespace {

constexpr int kRate_hz = 48000;
constexpr float kAmplitude = 0.5f;
constexpr double kTick_us = 1e6 / kTicksPerSecond;

bool pullFrom(void* context, ToneEvent& tone) {
  auto& queue = *static_cast<std::deque<ToneEvent>*>(context);
  if (queue.empty()) return false;
  tone = queue.front();
  queue.pop_front();
  return true;
}

// Plays `tones` from console time 0 and returns the samples, made in
// buffers of 512 as the audio callback makes them.
std::vector<float> play(std::deque<ToneEvent> tones, int count) {
  SpeakerWave wave(kRate_hz, &pullFrom, &tones);
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (int at = 0; at < count; at += 512) {
    const int n = std::min(512, count - at);
    wave.fill(samples.data() + at, n, (at + n) * 1e6 / kRate_hz, kAmplitude);
  }
  return samples;
}

int soundingSamples(const std::vector<float>& samples, int from, int to) {
  int n = 0;
  for (int k = from; k < to; ++k) n += samples[static_cast<std::size_t>(k)] != 0.0f;
  return n;
}

TEST(SpeakerWave, TonesBackToBackWithSampleAccuracy) {
  // One tick is 2637.4 samples at 48 kHz.
  const auto tick_us = static_cast<std::int64_t>(std::llround(kTick_us));
  const std::vector<float> samples =
      play({{1000, 1, 0}, {0, 1, tick_us}, {500, 1, 2 * tick_us}}, 9000);
  EXPECT_EQ(soundingSamples(samples, 0, 2637), 2637);
  EXPECT_EQ(soundingSamples(samples, 2638, 5274), 0);  // frequency 0 is silence
  EXPECT_EQ(soundingSamples(samples, 5275, 7912), 7912 - 5275);
  EXPECT_EQ(soundingSamples(samples, 7913, 9000), 0);
  for (float sample : samples) EXPECT_LE(std::abs(sample), kAmplitude);
}

TEST(SpeakerWave, EdgesInsideASampleGiveInBetweenValues) {
  // 1100 Hz does not divide 48 kHz: its edges fall inside samples.
  const std::vector<float> samples = play({{1100, 2, 0}}, 4000);
  int in_between = 0;
  for (int k = 0; k < 4000; ++k) {
    const float value = std::abs(samples[static_cast<std::size_t>(k)]);
    if (value > 0 && value < kAmplitude * 0.99f) ++in_between;
  }
  // About two edges per cycle, 1100 cycles a second, 4000 samples.
  EXPECT_GT(in_between, 120);
}

TEST(SpeakerWave, TonesStartAtTheirTimeOrAtOnceWhenLate) {
  const std::vector<float> later = play({{800, 1, 100000}}, 9000);  // 4800 samples in
  EXPECT_EQ(soundingSamples(later, 0, 4800), 0);
  EXPECT_GT(soundingSamples(later, 4801, 7437), 2600);

  const std::vector<float> late = play({{800, 1, -50000}}, 4000);
  EXPECT_EQ(soundingSamples(late, 0, 2637), 2637);  // still its full length
  EXPECT_EQ(soundingSamples(late, 2638, 4000), 0);
}

}  // namespace
}  // namespace pp
