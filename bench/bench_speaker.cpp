// The speaker rendered offline through the real wave code at 48 kHz, with
// the tones of whole games of four players played by the real programs on
// the test console.
//
// Alias level: every pitch the games play, as a steady tone; the strongest
// spectral line that is no harmonic of it, against its fundamental.
// Start error: the games' tones in order, pulled from the queue once the
// program has put them there, in buffers asked for as a sound device asks,
// with up to 8 ms of lateness (a sound server wakes its clients late), the
// device stopped whenever the wave has drained; for each tone that follows a
// silence, where it is heard against where it was queued, relative to the first tone.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "console/speaker_wave.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace {

constexpr int kRate_hz = 48000;
constexpr int kBuffer = 512;  // as the host asks for
constexpr double kSample_us = 1e6 / kRate_hz;
constexpr float kAmplitude = 0.4f;
constexpr int kFft = 1 << 15;
constexpr double kAliasTarget_db = -60;
constexpr double kStartTarget_samples = 1;
// A program queues a tone this long before the tones ahead of it end.
constexpr double kQueueLead_us = 30000;
constexpr double kLateness_us = 8000;

constexpr int kGames = 4;

std::vector<pp::ToneEvent> gameTones(int seed) {
  pp::TempFolder folder;
  pp::TestConsole console(static_cast<std::uint64_t>(seed));
  pp::PlayStyle style;
  style.players = 4;
  style.bad_answer_rate = 0.1;
  pp::ScriptedPlayer player(console, style, static_cast<std::uint64_t>(seed));
  console.start("PAWNS", folder.str());
  if (!player.playToTheEnd()) throw std::runtime_error("a whole game failed");
  return console.tones();
}

struct Queue {
  std::deque<pp::ToneEvent> tones;
  std::deque<double> queued_at_us;
  double now_us = 0;
};

bool pull(void* context, pp::ToneEvent& tone) {
  auto& queue = *static_cast<Queue*>(context);
  if (queue.tones.empty() || queue.queued_at_us.front() > queue.now_us) return false;
  tone = queue.tones.front();
  queue.tones.pop_front();
  queue.queued_at_us.pop_front();
  return true;
}

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(length));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
      }
    }
  }
}

// The strongest line that is not an odd harmonic (nor DC), in dB against
// the fundamental; lines of the window's main lobe around a harmonic count
// as the harmonic.
double aliasLevel_db(double frequency_hz) {
  Queue queue;
  queue.tones.push_back({frequency_hz, 30, 0});
  queue.queued_at_us.push_back(0);
  pp::SpeakerWave wave(kRate_hz, &pull, &queue);
  const int total = kFft + 8 * kBuffer;
  std::vector<float> samples(static_cast<std::size_t>(total));
  for (int at = 0; at < total; at += kBuffer) {
    queue.now_us = (at + kBuffer) * kSample_us;
    wave.fill(samples.data() + at, kBuffer, queue.now_us, kAmplitude);
  }
  std::vector<std::complex<double>> spectrum(kFft);
  for (int k = 0; k < kFft; ++k) {
    const double x = 2 * M_PI * k / kFft;  // Blackman-Harris, side lobes under -92 dB
    const double window =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    spectrum[static_cast<std::size_t>(k)] =
        samples[static_cast<std::size_t>(4 * kBuffer + k)] * window;
  }
  fft(spectrum);
  const double bin_hz = static_cast<double>(kRate_hz) / kFft;
  constexpr double kLobe_bins = 5;
  double fundamental = 0, alias = 0;
  for (int k = 0; k <= kFft / 2; ++k) {
    const double f = k * bin_hz, level = std::abs(spectrum[static_cast<std::size_t>(k)]);
    const double harmonic = std::round(f / frequency_hz);
    const bool odd_harmonic = static_cast<long>(harmonic) % 2 == 1 &&
                              std::abs(f - harmonic * frequency_hz) <= kLobe_bins * bin_hz;
    if (std::abs(f - frequency_hz) <= kLobe_bins * bin_hz)
      fundamental = std::max(fundamental, level);
    if (!odd_harmonic && f > kLobe_bins * bin_hz) alias = std::max(alias, level);
  }
  return 20 * std::log10(std::max(alias, 1e-12) / fundamental);
}

// Where each tone after a silence is heard against its queued start, in
// samples, relative to the first such tone.
double largestStartError_samples(const std::vector<pp::ToneEvent>& tones, int* measured) {
  Queue queue;
  std::vector<double> onsets_us;  // queued starts of the tones after a silence
  double busy_until_us = -1e18;
  for (const pp::ToneEvent& tone : tones) {
    const double start_us = static_cast<double>(tone.start_us);
    const bool after_silence = start_us > busy_until_us + 1000;
    queue.tones.push_back(tone);
    queue.queued_at_us.push_back(after_silence ? start_us : start_us - kQueueLead_us);
    if (after_silence && tone.frequency_hz > 0) onsets_us.push_back(start_us);
    busy_until_us = start_us + tone.duration_ticks / pp::kTicksPerSecond * 1e6;
  }
  const double origin_us = static_cast<double>(tones.front().start_us) - 100000;
  const double end_us = busy_until_us + 100000;
  pp::SpeakerWave wave(kRate_hz, &pull, &queue);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lateness_us(0, kLateness_us);
  // The device plays sample n of a run at the run's first request plus n
  // samples; it stops as soon as the wave has drained and starts again once
  // a tone is queued.
  std::vector<float> out(static_cast<std::size_t>((end_us - origin_us) / kSample_us) + 4 * kBuffer);
  std::vector<float> buffer(kBuffer);
  bool running = false;
  std::size_t at = 0;
  for (double due_us = origin_us; due_us < end_us; due_us += kBuffer * kSample_us) {
    queue.now_us = due_us + lateness_us(random);
    if (!running) {
      if (queue.tones.empty() || queue.queued_at_us.front() > queue.now_us) continue;
      wave.restart();
      running = true;
      at = static_cast<std::size_t>((queue.now_us - origin_us) / kSample_us);
    }
    wave.fill(buffer.data(), kBuffer, queue.now_us, kAmplitude);
    std::copy(buffer.begin(), buffer.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    at += kBuffer;
    running = !wave.drained();
  }
  // Heard: the first sample past half the amplitude after the tone's queued
  // start less 10 ms; the device plays sample n at origin + n samples.
  std::vector<double> errors_samples;
  for (const double onset_us : onsets_us) {
    auto n = static_cast<std::size_t>(std::max(0.0, (onset_us - 10000 - origin_us) / kSample_us));
    while (n < out.size() && std::abs(out[n]) < kAmplitude / 2) ++n;
    if (n == out.size()) continue;
    errors_samples.push_back(static_cast<double>(n) - (onset_us - origin_us) / kSample_us);
  }
  *measured = static_cast<int>(errors_samples.size());
  double largest = 0;
  for (const double error : errors_samples)
    largest = std::max(largest, std::abs(error - errors_samples.front()));
  return largest;
}

}  // namespace

int main() {
  try {
    std::set<double> pitches;
    std::vector<pp::ToneEvent> tones;  // of the first game, for the times
    for (int seed = 1; seed <= kGames; ++seed) {
      const std::vector<pp::ToneEvent> game = gameTones(seed);
      for (const pp::ToneEvent& tone : game)
        if (tone.frequency_hz > 0) pitches.insert(tone.frequency_hz);
      if (seed == 1) tones = game;
    }
    double worst_db = -400, worst_hz = 0;
    for (const double pitch : pitches) {
      const double level = aliasLevel_db(pitch);
      if (level > worst_db) worst_db = level, worst_hz = pitch;
    }
    int measured = 0;
    const double start_error = largestStartError_samples(tones, &measured);
    const bool alias_ok = worst_db < kAliasTarget_db;
    const bool start_ok = start_error <= kStartTarget_samples;
    std::printf(
        "speaker at %d Hz: %zu pitches of %d whole games, from %.0f to %.0f Hz; "
        "the %zu tones of the first\n",
        kRate_hz, pitches.size(), kGames, *pitches.begin(), *pitches.rbegin(), tones.size());
    std::printf(
        "worst alias: %.1f dB against the fundamental, at a %.0f Hz tone "
        "(target: under %.0f dB) %s\n",
        worst_db, worst_hz, kAliasTarget_db, alias_ok ? "MET" : "MISSED");
    std::printf(
        "largest start error of %d tones after a silence: %.1f samples = %.2f ms "
        "(target: within %.0f sample) %s\n",
        measured, start_error, start_error * kSample_us / 1000, kStartTarget_samples,
        start_ok ? "MET" : "MISSED");
    return alias_ok && start_ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_speaker: %s\n", error.what());
    return 2;
  }
}
