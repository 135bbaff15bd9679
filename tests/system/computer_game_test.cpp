// Computer players through the real five programs: whole games against a
// person and among themselves, with the record's invariants checked after
// every hand-over, ESC and people's keys during a computer's turn, and the
// turns where the computer cannot or must not move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pawns/board.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

constexpr std::int64_t kPause_us = 700000;

PlayStyle named(std::vector<std::string> names) {
  PlayStyle style;
  style.players = static_cast<int>(names.size());
  style.names = std::move(names);
  return style;
}

bool ran(const TestConsole& console, const std::string& program) {
  const std::vector<std::string> chain = console.chain();
  return std::find(chain.begin(), chain.end(), program) != chain.end();
}

TEST(ComputerGame, APersonPlaysAWholeGameAgainstTheComputer) {
  TempFolder folder;
  TestConsole console(31);
  // A name with "CPU" inside it is still a person's.
  ScriptedPlayer player(console, named({"MyCPU", "cpu"}), 31);
  console.start("PAWNS", folder.str());
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  EXPECT_EQ(player.counts().games, 1);
  // The scripted player answers only the person's turns.
  EXPECT_GT(player.counts().turns, 20);
  EXPECT_TRUE(ran(console, "HOPPER1"));
  EXPECT_TRUE(ran(console, "HOPPER2"));
  EXPECT_TRUE(console.record().winnerCode == 11 || console.record().winnerCode == 22);
}

TEST(ComputerGame, FourComputersPlayAGameByThemselves) {
  TempFolder folder;
  TestConsole console(32);
  // "CPUPLAYER" is as long as a name may be.
  ScriptedPlayer player(console, named({"CPU", "CPUPLAYER", "cpueasy", "CPUEASY2"}), 32);
  console.start("PAWNS", folder.str());
  ASSERT_TRUE(player.playUntil(Prompt::Congratulations)) << player.failure();
  const PlayCounts& counts = player.counts();
  EXPECT_TRUE(counts.violations.empty()) << player.failure();
  EXPECT_EQ(std::count(counts.prompts.begin(), counts.prompts.end(), Prompt::TurnBox), 0);
  EXPECT_GT(counts.hand_overs, 4 * 2 * 20);
  for (const char* program : {"HOPPER1", "HOPPER2", "HOPPER3", "HOPPER4"})
    EXPECT_TRUE(ran(console, program)) << program;
  const int winner = console.record().winnerCode / 11;
  ASSERT_GE(winner, 1);
  EXPECT_EQ(console.record().piecesHome[winner - 1], 4);
  EXPECT_EQ(console.textAt(9, 12, 9), "CPUPLAYER");
  // The rest is the people's again: the congratulations wait for a key.
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
}

class ComputerTurn : public ::testing::Test {
 protected:
  // The person's first move made; pawns is held at its start again, with
  // the computer's turn next.
  void playFirstMove() {
    console_.start("PAWNS", folder_.str());
    ASSERT_TRUE(player_.playUntil(Prompt::PieceChoice)) << player_.failure();
    console_.typeLine("A");
    ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
    ASSERT_EQ(console_.running(), "HOPPER1");
    ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
    ASSERT_EQ(console_.running(), "PAWNS");
  }

  TempFolder folder_;
  TestConsole console_{33};
  ScriptedPlayer player_{console_, named({"Anna", "CPU"}), 33};
};

TEST_F(ComputerTurn, PeoplesKeysAreIgnoredAndEachStepTakesItsPause) {
  ASSERT_NO_FATAL_FAILURE(playFirstMove());
  const std::int64_t start_us = console_.now_us();
  console_.clearTones();
  // Keys that would shake, choose and end a person's turn.
  console_.pressKeys(" B\r  ");
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
  ASSERT_EQ(console_.running(), "HOPPER2");
  // The turn box sounds its beep; the dice are shaken a pause later, and the
  // letter and Enter each wait their pause after the roll.
  const std::vector<ToneEvent> tones = console_.tones();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones.front().frequency_hz, 850);
  EXPECT_GE(tones[1].start_us - tones.front().start_us, kPause_us);
  EXPECT_GE(console_.now_us() - tones.back().start_us, 2 * kPause_us);
  EXPECT_GE(console_.now_us() - start_us, 3 * kPause_us);
  const GameRecord& r = console_.record();
  ASSERT_EQ(r.chosenPiece.length, 1);
  const int letter = r.chosenPiece.chars[0] - 'A';
  ASSERT_TRUE(letter >= 0 && letter < 4);
  EXPECT_TRUE(canMove(r, letter));
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
  ASSERT_EQ(console_.running(), "PAWNS");
  EXPECT_EQ(r.piecePosition[pieceIndex(2, letter)], r.diceValue);
  // None of those keys is left to shake the person's dice.
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(recognisePrompt(console_), Prompt::TurnBox);
  EXPECT_EQ(r.currentPlayer, 1);
  EXPECT_EQ(console_.textAt(14, 10, 4), "ANNA");
}

// The move program's part of the computer's turn drops them too, until the
// person's turn box shows.
TEST_F(ComputerTurn, KeysPressedWhileTheComputersMoveIsDrawnReachNobody) {
  ASSERT_NO_FATAL_FAILURE(playFirstMove());
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
  ASSERT_EQ(console_.running(), "HOPPER2");
  const int computers_dice = console_.record().diceValue;
  console_.pressKeys(" A\r");
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::ProgramStarted);
  ASSERT_EQ(console_.running(), "PAWNS");
  console_.pressKeys(" B");
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(recognisePrompt(console_), Prompt::TurnBox);
  EXPECT_EQ(console_.record().currentPlayer, 1);
  EXPECT_EQ(console_.record().diceValue, computers_dice) << "the person's dice were shaken";
  // The person's own keys count again from the turn box on.
  console_.pressKeys(" ");
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_NE(recognisePrompt(console_), Prompt::TurnBox);
}

TEST_F(ComputerTurn, EscAtTheComputersTurnBoxEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(playFirstMove());
  const int dice = console_.record().diceValue;
  console_.pressKeys("x");
  console_.pressEscape();
  ASSERT_EQ(console_.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(recognisePrompt(console_), Prompt::EndScreen);
  EXPECT_EQ(console_.record().currentPlayer, 2);
  EXPECT_EQ(console_.record().diceValue, dice) << "the dice were not shaken";
  EXPECT_FALSE(ran(console_, "HOPPER2"));
}

// A computer's turn straight from a crafted record, as after a move program's
// hand-over: player 1 is the computer, player 2 a person.
struct CraftedTurn {
  std::array<int, 4> own;
  int home;
  bool (*wanted)(int dice);     // the throws that show the case
  std::array<int, 4> others{};  // the person's pieces, in the start area unless said
};

GameRecord& startCraftedTurn(TestConsole& console, const CraftedTurn& turn,
                             const std::string& folder) {
  GameRecord& r = console.record();
  r.playerCount = 2;
  r.playerName[0].assign("CPU");
  r.playerName[1].assign("Bob");
  r.returnFlag = -1;
  for (int letter = 0; letter < 4; ++letter) {
    r.piecePosition[pieceIndex(1, letter)] = static_cast<std::int16_t>(turn.own[letter]);
    r.piecePosition[pieceIndex(2, letter)] = static_cast<std::int16_t>(turn.others[letter]);
  }
  r.piecesHome[0] = static_cast<std::int16_t>(turn.home);
  // The board a move program would have left on screen.
  console.attachHere();
  r.soundOff = -1;
  drawBoard(400, 600);
  r.soundOff = 0;
  console.start("PAWNS", folder);
  return r;
}

// The computer's turn ends with the person's turn box, and no move program
// ran; `typed` is what the computer typed into the prompt, if it was shown.
void expectNoHandOverFrom(const CraftedTurn& turn, const char* what, const char* typed = "") {
  bool seen = false;
  for (std::uint64_t seed = 1; seed <= 400 && !seen; ++seed) {
    TempFolder folder;
    TestConsole console(seed);
    GameRecord& r = startCraftedTurn(console, turn, folder.str());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << what;
    if (!turn.wanted(r.diceValue)) continue;
    seen = true;
    EXPECT_EQ(recognisePrompt(console), Prompt::TurnBox) << what;
    EXPECT_EQ(r.currentPlayer, 2) << what;
    EXPECT_EQ(console.chain(), std::vector<std::string>{"PAWNS"}) << what;
    EXPECT_GE(console.now_us(), 2 * kPause_us) << what;
    EXPECT_EQ(r.chosenPiece.str(), typed) << what;
    for (int letter = 0; letter < 4; ++letter)
      EXPECT_EQ(r.piecePosition[letter], turn.own[letter]) << what;
  }
  EXPECT_TRUE(seen) << what;
}

TEST(ComputerTurns, NoMoveNoticeGoesOnByItself) {
  // Only a throw of 5 or less moves the piece at 44.
  expectNoHandOverFrom({{44, 50, 51, 52}, 3, [](int dice) { return dice > 5; }},
                       "the no-move notice");
}

TEST(ComputerTurns, PassesWhenTheMoveProgramWouldRefuseEveryPiece) {
  // With 5 the piece at 40 would land on its own at 45, which cannot move 5.
  expectNoHandOverFrom({{40, 45, 50, 51}, 2, [](int dice) { return dice == 5; }}, "the pass", "P");
}

TEST(ComputerTurns, PassesRatherThanWalkIntoBobsReach) {
  // The last piece stands on 30 with Bob's four just ahead of it (his 11 to
  // 14 are its 31 to 34): a 6 would put it on 36, in reach of all four.
  expectNoHandOverFrom({{30, 50, 51, 52}, 3, [](int dice) { return dice == 6; }, {11, 12, 13, 14}},
                       "the pass by choice", "P");
}

}  // namespace
}  // namespace pp
