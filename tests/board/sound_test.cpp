// The sound effects' tones, their timing and the sound switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pawns/dice.h"
#include "pawns/sounds.h"
#include "picture.h"
#include "runtime/runtime.h"
#include "shared/panel.h"

namespace pp {
namespace {

using SoundTest = picture::ScreenTest;

// Plays the sound effects on a test console and compares the tones it records with tables built
// here: frequency, length and start. Lengths are in ticks while the console's clock counts
// microseconds, so they are multiplied by kTick_us, about 54945, before being set against the gap
// between two starts. One table of effects serves both the test of the tones and the test with
// sound off. Tests that keep one console for several cases clear its recorded tones before each.
constexpr double kTick_us = 1e6 / 18.2;

struct Tone {
  double frequency_hz;
  double duration_ticks;
};

std::vector<Tone> shakeTones() {
  std::vector<Tone> tones;
  for (int chirp = 0; chirp < 4; ++chirp) {
    tones.push_back({13000, 1});
    tones.push_back({15000, 2});
  }
  return tones;
}

std::vector<Tone> rollTones() {
  std::vector<Tone> tones;
  // Runs from 550 to 2080 in 52 steps, as 2110 would pass the limit. The division must be in
  // floating point: lengths fall from about 0.27 to 0.07 ticks, which whole numbers would turn
  // into 0.
  for (int f = 550; f <= 2080; f += 30) tones.push_back({double(f), 150.0 / f});
  return tones;
}

struct Effect {
  std::string name;
  std::function<void()> play;
  std::vector<Tone> tones;
  bool back_to_back;  // no pause between the tones
};

// Built once and handed out by reference. shakeSound needs a lambda because play takes no
// arguments; its waits of 0 are what make it back to back.
const std::vector<Effect>& effects() {
  static const std::vector<Effect> all{
      {"errorTone",
       errorTone,
       {{1260, 1}, {1530, 1}, {1260, 1}, {1530, 1}, {1260, 1}, {1530, 1}, {1260, 1}},
       true},
      {"promptBeep", promptBeep, {{850, 1}}, true},
      {"captureSound", captureSound, {{65, 10}, {40, 20}}, false},
      {"shakeSound", [] { shakeSound(0, 0); }, shakeTones(), true},
      {"rollSound", rollSound, rollTones(), true},
  };
  return all;
}

TEST(SoundEffects, EachPlaysItsTonesInOrder) {
  for (const Effect& effect : effects()) {
    SCOPED_TRACE(effect.name);
    // A fresh console: the speaker is silent, so the first tone starts at once.
    TestConsole tc;
    tc.attachHere();
    const std::int64_t start_us = tc.now_us();
    effect.play();
    const std::vector<ToneEvent> played = tc.tones();
    // Stops the test on a wrong count, since the loops below index both lists together and front()
    // needs at least one tone.
    ASSERT_EQ(played.size(), effect.tones.size());
    for (std::size_t k = 0; k < played.size(); ++k) {
      EXPECT_EQ(played[k].frequency_hz, effect.tones[k].frequency_hz) << "tone " << k;
      EXPECT_DOUBLE_EQ(played[k].duration_ticks, effect.tones[k].duration_ticks) << "tone " << k;
    }
    EXPECT_EQ(played.front().start_us, start_us);
    for (std::size_t k = 1; k < played.size(); ++k) {
      const double gap_us = played[k].start_us - played[k - 1].start_us;
      const double sounding_us = played[k - 1].duration_ticks * kTick_us;
      if (effect.back_to_back) {
        // Without a pause a tone starts when the one before it ends, so a 1-tick tone gives a gap
        // of about 54945 us. The 1 us of tolerance covers starts being whole microseconds.
        EXPECT_NEAR(gap_us, sounding_us, 1.0) << "tone " << k;
      } else {
        // With a pause only the lower limit is known: the second tone of captureSound may not
        // start before the first has sounded its 10 ticks.
        EXPECT_GE(gap_us, sounding_us - 1.0) << "tone " << k;
      }
    }
  }
}

TEST_F(SoundTest, EveryEffectIsSilentAndInstantWithSoundOff) {
  // A copy, so the two extra entries stay out of the shared table. Their tone lists are empty
  // because this test never reads them.
  std::vector<Effect> silent = effects();
  silent.push_back({"slowest shakeSound", [] { shakeSound(700, 1050); }, {}, true});
  silent.push_back({"slowest shakeDice", [] { shakeDice(700, 1050); }, {}, true});
  for (const int sound_off : {-1, 1}) {
    record().soundOff = static_cast<std::int16_t>(sound_off);
    for (const Effect& effect : silent) {
      SCOPED_TRACE(effect.name + ", soundOff " + std::to_string(sound_off));
      tc.clearTones();
      const std::int64_t start_us = tc.now_us();
      effect.play();
      EXPECT_TRUE(tc.tones().empty());
      // Even the longest waits must be skipped with the sound off, not just the tones.
      EXPECT_EQ(tc.now_us(), start_us);
    }
  }
}

TEST_F(SoundTest, RollSweepStopsShortOf2100AndLastsAboutSevenTicks) {
  tc.clearTones();
  rollSound();
  const std::vector<ToneEvent> played = tc.tones();
  ASSERT_EQ(played.size(), 52u);
  EXPECT_EQ(played.front().frequency_hz, 550);
  EXPECT_EQ(played.back().frequency_hz, 2080);
  // Starts alone would leave out the last tone, so its own length is added. The 52 lengths sum to
  // about 6.8 ticks.
  const double sweep_ticks =
      (played.back().start_us - played.front().start_us) / kTick_us + played.back().duration_ticks;
  EXPECT_GT(sweep_ticks, 6.5);
  EXPECT_LT(sweep_ticks, 7.5);
}

TEST_F(SoundTest, CaptureSoundEndsWithItsLongPause) {
  tc.clearTones();
  captureSound();
  const std::vector<ToneEvent> played = tc.tones();
  ASSERT_EQ(played.size(), 2u);
  // The pause runs after the low tone is queued, so the call returns well
  // after that tone began.
  EXPECT_GT(tc.now_us(), played.back().start_us + 100000);
}

// Which pause of a chirp each wait lengthens: the first one follows the
// 13000 Hz tone, the second one follows the 15000 Hz tone.
TEST_F(SoundTest, ShakeDelaysActBetweenTheirTones) {
  // The waits passed to shakeSound, then whether the gap after each 13000 Hz and each 15000 Hz
  // tone should grow. Setting one wait at a time shows that neither affects the other's gap.
  struct Case {
    int first_wait_passes, second_wait_passes;
    bool longer_after_high, longer_after_higher;
  };
  for (const auto& [first, second, after_13000, after_15000] :
       {Case{0, 0, false, false}, Case{1050, 0, true, false}, Case{0, 1050, false, true},
        Case{1050, 1050, true, true}}) {
    SCOPED_TRACE("passes " + std::to_string(first) + ", " + std::to_string(second));
    tc.clearTones();
    const std::int64_t start_us = tc.now_us();
    shakeSound(first, second);
    const std::vector<ToneEvent> played = tc.tones();
    ASSERT_EQ(played.size(), 8u);
    // The gap before tone k belongs to the tone before it. Eight tones give seven gaps, four after
    // 13000 Hz and three after 15000 Hz; the pause after the last tone shows only in the time of
    // return, checked below.
    for (std::size_t k = 1; k < played.size(); ++k) {
      const double gap_us = played[k].start_us - played[k - 1].start_us;
      const double sounding_us = played[k - 1].duration_ticks * kTick_us;
      const bool lengthened = played[k - 1].frequency_hz == 13000 ? after_13000 : after_15000;
      if (lengthened) {
        EXPECT_GT(gap_us, sounding_us + 1000) << "tone " << k;
      } else {
        EXPECT_NEAR(gap_us, sounding_us, 1.0) << "tone " << k;
      }
    }
    // The second pause follows the last tone too.
    const std::int64_t last_tone_ends_us = played.back().start_us + std::llround(2 * kTick_us);
    if (after_15000) {
      EXPECT_GT(tc.now_us(), last_tone_ends_us);
    } else {
      // Without the second wait the call may return while the last tone is still sounding, but not
      // after its end.
      EXPECT_LE(tc.now_us(), last_tone_ends_us);
    }
    EXPECT_GE(played.front().start_us, start_us);
  }
}

TEST_F(SoundTest, SlowerSpeedsMakeLongerShakes) {
  // Speeds "A" (fastest) to "G" (slowest).
  const int speeds[][2] = {{100, 150}, {200, 300}, {300, 450}, {400, 600},
                           {500, 750}, {600, 900}, {700, 1050}};
  std::int64_t previous_us = 0;
  for (const auto& [speed_a, speed_b] : speeds) {
    tc.clearTones();
    const std::int64_t start_us = tc.now_us();
    shakeSound(speed_a, speed_b);
    // Measured to the return of the call, so the pause after the last tone counts too.
    const std::int64_t shake_us = tc.now_us() - start_us;
    EXPECT_EQ(tc.tones().size(), 8u);
    EXPECT_GT(shake_us, previous_us) << "speed " << speed_a << ", " << speed_b;
    previous_us = shake_us;
  }
}

}  // namespace
}  // namespace pp
