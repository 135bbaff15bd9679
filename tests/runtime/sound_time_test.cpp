// Tones, waits and random numbers in virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

// Checks tones, waits and random draws against the console's virtual clock, so times are compared
// exactly and no test really waits. playTone queues a tone behind the one before it, and the
// console logs its start, pitch and length; busyWait moves the clock while queued tones sound on.
// Lengths are in ticks of 1/18.2 second, about 54945 microseconds.
constexpr double kTick_us = 1e6 / 18.2;

class SoundAndTime : public ::testing::Test {
 protected:
  void SetUp() override { console.attachHere(); }
  TestConsole console;
};

TEST_F(SoundAndTime, TonesPlayBackToBackEachForItsFullLength) {
  playTone(1260, 1);
  EXPECT_EQ(console.now_us(), 0) << "a tone does not wait for itself";
  playTone(1530, 0.5);
  playTone(850, 2);
  const auto tones = console.tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].frequency_hz, 1260);
  EXPECT_EQ(tones[1].start_us, std::llround(kTick_us));
  // Each length is rounded to microseconds before it is added: 54945 + 27473 = 82418.
  EXPECT_EQ(tones[2].start_us, std::llround(kTick_us) + std::llround(0.5 * kTick_us));
  EXPECT_EQ(tones[2].duration_ticks, 2);
}

// The console's log is its own, read from the ring as the program queues:
// a program that queues more than the ring holds waits for it, and not one
// tone is lost.
TEST(ToneLog, EveryToneOfAProgramIsKeptBeyondWhatTheRingHolds) {
  TestConsole console;
  console.startExecutable(std::string(PP_TEST_PROGRAMS_DIR) + "/many_tones");
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
  const std::vector<ToneEvent> tones = console.tones();
  ASSERT_EQ(tones.size(), 3000u);
  // Holds the test to its purpose: should the ring grow to 3000 or more, the build fails instead
  // of the test passing without ever filling it.
  static_assert(decltype(Segment::tones)::kCapacity < 3000);
  for (std::size_t k = 0; k < tones.size(); ++k) {
    ASSERT_EQ(tones[k].frequency_hz, 100.0 + static_cast<double>(k)) << k;
    // A half tick is rounded once to 27473 and then multiplied; rounding the product instead would
    // drift away from the queue's own sums.
    ASSERT_EQ(tones[k].start_us, std::llround(0.5 * kTick_us) * static_cast<std::int64_t>(k)) << k;
  }
  EXPECT_EQ(console.tonesPlayed(), 3000u);
  console.clearTones();
  EXPECT_TRUE(console.tones().empty());
}

TEST_F(SoundAndTime, AWaitBetweenTonesRunsWhileTheToneSounds) {
  playTone(65, 10);
  busyWait(100, Counter::Real);
  const std::int64_t after_wait = console.now_us();
  playTone(40, 20);
  const auto tones = console.tones();
  // The first tone lasts 10 ticks, about 549 ms. The wait runs alongside it, so the second tone
  // starts when the first ends and not a wait later.
  EXPECT_LT(after_wait, tones[1].start_us);
  EXPECT_EQ(tones[1].start_us, std::llround(10 * kTick_us));
}

TEST_F(SoundAndTime, CountersHaveTheirOwnPassTimes) {
  auto duration = [this](long n, Counter counter) {
    const std::int64_t before = console.now_us();
    busyWait(n, counter);
    return console.now_us() - before;
  };
  const std::int64_t long_pause = duration(75000, Counter::Integer32);
  EXPECT_GT(long_pause, 100000);
  EXPECT_LT(long_pause, 1000000) << "the capture sound's long pause is under a second";
  // The time is proportional to the passes, with no fixed cost per call.
  EXPECT_EQ(duration(700, Counter::Real), 7 * duration(100, Counter::Real));
  EXPECT_GT(duration(100, Counter::Real), 20000) << "dice speeds must be told apart by ear";
  EXPECT_EQ(duration(0, Counter::Real), 0);
  // A count below zero waits no time, and does not turn the clock back.
  EXPECT_EQ(duration(-5, Counter::Real), 0);
}

TEST_F(SoundAndTime, TwoReseedsInOneTickGiveIndependentDraws) {
  int doubles = 0;
  for (int shake = 0; shake < 600; ++shake) {
    reseedFromClock();
    const int first = static_cast<int>(randomFraction() * 6);
    reseedFromClock();
    const int second = static_cast<int>(randomFraction() * 6);
    doubles += first == second;
  }
  EXPECT_EQ(console.now_us(), 0) << "all in one tick";
  // Independent dice match once in six, about 100 times in 600, with a standard deviation near 9.
  // Seeds taken from the tick alone would make all 600 match.
  EXPECT_GT(doubles, 60);
  EXPECT_LT(doubles, 150);
}

TEST_F(SoundAndTime, RandomFractionIsInTheUnitInterval) {
  reseedFromClock();
  for (int k = 0; k < 10000; ++k) {
    const double r = randomFraction();
    ASSERT_GE(r, 0.0);
    // 1.0 itself is excluded: times 6 it would give 6, outside the die's range of 0 to 5.
    ASSERT_LT(r, 1.0);
  }
}

TEST(SeededConsole, TheSameSeedRepeatsTheDraws) {
  // Each call builds its own console, so no generator state passes from one draw to the next.
  auto draws = [](std::uint64_t seed) {
    TestConsole console(seed);
    console.attachHere();
    reseedFromClock();
    return randomFraction();
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
}

}  // namespace
}  // namespace pp
