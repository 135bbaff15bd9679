// The dice: every face, fair rolls, and what a shake shows.
#include "pawns/dice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "picture.h"
#include "runtime/runtime.h"

namespace pp {
namespace {

using picture::countColour;
using picture::kBlack;
using picture::readDie;
using picture::ScreenTest;

using DiceTest = ScreenTest;

constexpr int kFirstX = 382, kSecondX = 420, kFaceY = 93;

TEST_F(DiceTest, EveryValueShowsItsFaceOnBothDice) {
  std::array<bool, 7> seen_first{}, seen_second{};
  int rolls = 0;
  while (rolls < 1000 && (std::count(seen_first.begin() + 1, seen_first.end(), true) < 6 ||
                          std::count(seen_second.begin() + 1, seen_second.end(), true) < 6)) {
    ++rolls;
    clearScreen();
    int first = 0, second = 0;
    rollDice(first, second);
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 6);
    ASSERT_GE(second, 1);
    ASSERT_LE(second, 6);
    EXPECT_EQ(readDie(tc, kFirstX, kFaceY), first);
    EXPECT_EQ(readDie(tc, kSecondX, kFaceY), second);
    // Both blocks are 31 x 13 pixels and nothing is drawn beside them.
    const int black_outside_blocks = countColour(tc, {0, 0, 639, 199}, kBlack) -
                                     countColour(tc, {382, 93, 412, 105}, kBlack) -
                                     countColour(tc, {420, 93, 450, 105}, kBlack);
    EXPECT_EQ(black_outside_blocks, 640 * 200 - 2 * 31 * 13);
    seen_first[first] = seen_second[second] = true;
  }
  EXPECT_LT(rolls, 1000) << "not every value came up on both dice";
}

// Both dice reseed from the clock right after each other; they must still be
// independent: doubles in about one roll in six, each value about as often.
TEST(DiceIndependence, DoublesComeUpAboutOneRollInSix) {
  constexpr int kRolls = 3000;
  for (const std::uint64_t seed : {1u, 2u, 17u, 20240601u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TestConsole tc(seed);
    tc.attachHere();
    setScreenMode(ScreenMode::Graphics);
    int doubles = 0;
    std::array<int, 7> first_counts{}, second_counts{};
    for (int roll = 0; roll < kRolls; ++roll) {
      int first = 0, second = 0;
      rollDice(first, second);
      doubles += first == second;
      ++first_counts[first];
      ++second_counts[second];
    }
    // Five standard deviations either side of one in six.
    EXPECT_GT(doubles, 400);
    EXPECT_LT(doubles, 600);
    for (int value = 1; value <= 6; ++value) {
      EXPECT_GT(first_counts[value], 400) << "first die " << value;
      EXPECT_LT(first_counts[value], 600) << "first die " << value;
      EXPECT_GT(second_counts[value], 400) << "second die " << value;
      EXPECT_LT(second_counts[value], 600) << "second die " << value;
    }
  }
}

TEST_F(DiceTest, ShakeErasesItsLabelAndShowsTheDiceItReturns) {
  for (const int sound_off : {0, -1}) {
    SCOPED_TRACE("soundOff " + std::to_string(sound_off));
    record().soundOff = static_cast<std::int16_t>(sound_off);
    clearScreen();
    tc.clearTones();
    const DiceRoll roll = shakeDice(100, 150);
    EXPECT_EQ(readDie(tc, kFirstX, kFaceY), roll.first);
    EXPECT_EQ(readDie(tc, kSecondX, kFaceY), roll.second);
    // Of the label's cells (row 13, columns 49 to 56) only the dice show:
    // the gap between them is black.
    EXPECT_EQ(countColour(tc, {413, 96, 419, 103}, kBlack), 7 * 8);
    EXPECT_EQ(tc.tones().size(), sound_off == 0 ? 8u + 52u : 0u);
  }
}

}  // namespace
}  // namespace pp
