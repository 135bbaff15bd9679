// Keys and line input.
#include <gtest/gtest.h>

#include "runtime/program.h"
#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

// Queues keys on a console attached in-process, then calls the input functions and checks both
// what they return and what they echo. Keys must be queued before the call: there is no player to
// wait for, so an empty queue ends a plain wait with a ProgramStop. Time is virtual and moves by
// the pauses and time limits themselves, which makes the waits exact. SetUp places the cursor at
// row 20, column 10, where the echo is read.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    console.attachHere();
    setScreenMode(ScreenMode::Graphics);
    locate(20, 10);
    setColor(15, 0);
  }
  TestConsole console;
};

TEST_F(Input, LineIsEchoedInTheCurrentColourAndEndsOnEnter) {
  console.typeLine("Ann");
  EXPECT_EQ(inputLine(11), "Ann");
  EXPECT_EQ(console.textAt(20, 10, 3), "Ann");
  EXPECT_EQ(console.cell(20, 10).foreground, 15);
}

TEST_F(Input, BackspaceDeletesTheLastCharacterAndItsEcho) {
  console.pressKeys("ABC\b\bX");
  console.pressEnter();
  EXPECT_EQ(inputLine(11), "AX");
  // C and B are deleted and X takes B's place; the blank in the third cell shows that C's echo was
  // wiped.
  EXPECT_EQ(console.textAt(20, 10, 3), "AX ");
}

TEST_F(Input, EchoNeverRunsPastTheGivenWidth) {
  console.typeLine("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(inputLine(4), "ABCD");
  EXPECT_EQ(console.textAt(20, 10, 5), "ABCD ");
}

TEST_F(Input, KeysThatAreNoCharacterAndControlKeysAreNotTyped) {
  console.pressNonCharacterKey(0x48);
  console.pressEscape();
  console.pressKeys("\t7");
  console.pressEnter();
  EXPECT_EQ(inputLine(8), "7");
}

TEST_F(Input, NumbersAndTextsThatAreNoWholeNumber) {
  // A sign and outer blanks are accepted; anything else gives 0, so a caller cannot tell a typed 0
  // from bad input. The eight nines fit the width and a 32-bit integer, yet are refused as too
  // large.
  const std::pair<const char*, int> cases[] = {{"3", 3},   {" 4 ", 4}, {"+2", 2},
                                               {"-1", -1}, {"", 0},    {"two", 0},
                                               {"3x", 0},  {"2.5", 0}, {"99999999", 0}};
  for (const auto& [typed, value] : cases) {
    console.typeLine(typed);
    EXPECT_EQ(inputNumber(8), value) << '"' << typed << '"';
  }
}

TEST_F(Input, PollKeyDoesNotWaitAndWaitKeyGivesEachKey) {
  EXPECT_EQ(pollKey(), "");
  console.pressKeys("a");
  console.pressNonCharacterKey(0x3B);
  EXPECT_EQ(waitKey(), "a");
  // A key without a character is a zero byte and its scan code. The length is given because the
  // zero would otherwise end the text.
  EXPECT_EQ(waitKey(), std::string("\0\x3B", 2));
  try {
    waitKey();
    FAIL() << "a wait with no key queued must not block in-process";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.kind, ProgramStop::Kind::NoKeyQueued);
  }
}

TEST_F(Input, StandInKeysAreTypedWithTheirEchoAfterEachPauseAndPeoplesKeysAreDropped) {
  standInKeys("b\r", 700);
  console.pressKeys("XYZ");
  const std::int64_t start_us = console.now_us();
  EXPECT_EQ(inputLine(11), "b");
  EXPECT_EQ(console.textAt(20, 10, 2), "b ");
  EXPECT_EQ(console.now_us() - start_us, 2 * 700000);
  EXPECT_EQ(pollKey(), "") << "the people's keys are dropped";
  // Once the stand-in's keys are used up, the people's keys count again.
  console.pressKeys("q");
  EXPECT_EQ(waitKey(), "q");
}

TEST_F(Input, WaitKeyAmongDropsOtherKeysAndGivesUpInTime) {
  console.pressKeys("ab");
  console.pressEscape();
  console.pressKeys("c");
  std::int64_t start_us = console.now_us();
  EXPECT_EQ(waitKeyAmong("\x1b", 700), "\x1b");
  EXPECT_EQ(console.now_us(), start_us) << "a key already there ends the wait at once";
  // Keys before the wanted one are dropped, those behind it stay queued.
  EXPECT_EQ(pollKey(), "c");
  console.pressKeys("de");
  start_us = console.now_us();
  EXPECT_EQ(waitKeyAmong("\x1b", 700), "");
  // The dropped d and e do not extend the limit, which runs from the start of the call.
  EXPECT_EQ(console.now_us() - start_us, 700000);
  EXPECT_EQ(pollKey(), "");
}

}  // namespace
}  // namespace pp
