// A console of a third kind behind the backend seam: the segment a plain
// block of memory, a clock, a seed, key waits and stops of the test's own.
// Everything the run-time does with time, keys and stops goes through it.
#include "runtime/backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace pp {
namespace {

// Runs small program bodies against a hand-made backend and checks that time, tones, keys, seeds
// and stops pass through its functions. A test calls run(), which attaches the segment and the
// backend; the body's calls then move a static clock, log sleeps, push keys or throw a ProgramStop
// that run() catches. The static state in OwnConsole is shared by the tests, so SetUp points it at
// the new segment and resets the clock and the logs before a body runs.
constexpr std::int64_t kLead_us = 5000;

struct OwnConsole {
  static inline Segment* segment = nullptr;
  static inline std::int64_t now_us = 1000;
  static inline std::uint64_t seed = 7;
  static inline std::vector<std::int64_t> sleeps;
  static inline int key_waits = 0;

  static std::int64_t now() { return now_us; }
  static void sleepUntil(std::int64_t when_us) {
    sleeps.push_back(when_us);
    // The clock only moves forward: a wake time already past leaves it where it is, as a real
    // sleep would return at once.
    now_us = std::max(now_us, when_us);
  }
  static std::uint64_t seedNow() { return seed; }
  // The player presses "x" while the program waits.
  static void waitForKey(std::uint32_t) {
    ++key_waits;
    // The key goes into the segment's own queue, so the waiting call finds it there once this
    // function returns.
    pushKey(*segment, KeyCode{1, {'x', 0}});
  }
  // Nobody presses a key in time.
  static void waitForKeyUntil(std::uint32_t, std::int64_t until_us) {
    ++key_waits;
    now_us = std::max(now_us, until_us);
  }
  // Throwing unwinds the body back to run() and keeps the promise not to return.
  [[noreturn]] static void stop(const ProgramStop& stop) { throw stop; }
};

constexpr Backend kOwnConsole{
    OwnConsole::now,        OwnConsole::sleepUntil,      OwnConsole::seedNow, kLead_us,
    OwnConsole::waitForKey, OwnConsole::waitForKeyUntil, OwnConsole::stop,    nullptr};

class OwnBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    OwnConsole::segment = segment.get();
    OwnConsole::now_us = 1000;
    OwnConsole::sleeps.clear();
    OwnConsole::key_waits = 0;
  }
  void TearDown() override { attachInProcess(nullptr); }

  ProgramStop run(ProgramBody body) {
    try {
      runAttached(*segment, kOwnConsole, "PAWNS", body);
    } catch (const ProgramStop& stop) {
      return stop;
    }
    // Reached only when runAttached returns normally, which would mean the stop function was never
    // called.
    ADD_FAILURE() << "the program did not stop through its backend";
    return {};
  }

  std::unique_ptr<Segment> segment = std::make_unique<Segment>();
};

TEST_F(OwnBackend, TimeKeysAndTheHandOverGoThroughIt) {
  // The bodies capture nothing, so results leave them through static variables.
  static std::string key;
  const ProgramStop stop = run([] {
    playTone(440, 18.2);  // one second
    playTone(880, 18.2);  // queued the lead before the first one ends
    busyWait(100, Counter::Integer32);
    key = waitKey();
    chainTo("hopper2");
  });
  EXPECT_EQ(stop.kind, ProgramStop::Kind::ChainTo);
  EXPECT_EQ(stop.next_program, "HOPPER2");
  EXPECT_EQ(key, "x");
  EXPECT_EQ(OwnConsole::key_waits, 1);
  // Only PAWNS is logged: the hand-over ends the run with the name HOPPER2 in the stop, and
  // nothing starts it here.
  ASSERT_EQ(segment->chain_length.load(), 1u);
  EXPECT_STREQ(segment->chain_log[0].text, "PAWNS");

  ToneEvent first{}, second{}, none{};
  ASSERT_TRUE(segment->tones.pop(first) && segment->tones.pop(second));
  EXPECT_FALSE(segment->tones.pop(none));
  EXPECT_EQ(first.start_us, 1000);
  EXPECT_EQ(second.start_us, 1001000);
  // The first tone runs from 1000 to 1001000, so queuing the second sleeps until 5000 before that,
  // 996000. The busy wait of 100 passes then adds 1000, ending at 997000.
  const std::vector<std::int64_t> sleeps = {1001000 - kLead_us, 1001000 - kLead_us + 1000};
  EXPECT_EQ(OwnConsole::sleeps, sleeps);
}

TEST_F(OwnBackend, TimedKeyWaitsAndStandInPausesGoThroughIt) {
  static std::string timed, stand_in;
  run([] {
    timed = waitKeyAmong("\x1b", 700);
    standInKeys("A", 700);
    stand_in = waitKey();
  });
  EXPECT_EQ(timed, "");
  EXPECT_EQ(stand_in, "A");
  EXPECT_EQ(OwnConsole::key_waits, 1);
  EXPECT_EQ(OwnConsole::now_us, 1000 + 2 * 700000);
}

TEST_F(OwnBackend, EndsAndErrorsStopThroughIt) {
  EXPECT_EQ(run([] {}).kind, ProgramStop::Kind::End);
  const ProgramStop error = run([] { stopWithError("broken"); });
  EXPECT_EQ(error.kind, ProgramStop::Kind::Error);
  EXPECT_EQ(error.report, "broken");
}

TEST_F(OwnBackend, ReseedsFromItsSeed) {
  static std::vector<double> draws;
  draws.clear();
  const ProgramBody drawAfterReseed = [] {
    reseedFromClock();
    draws.push_back(randomFraction());
  };
  for (const std::uint64_t seed : {7u, 7u, 8u}) {
    OwnConsole::seed = seed;
    // The count is set back so that the runs differ in nothing but the seed; otherwise the two
    // runs with seed 7 would not start alike.
    segment->reseed_count.store(0);
    run(drawAfterReseed);
  }
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_NE(draws[0], draws[2]);
}

}  // namespace
}  // namespace pp
