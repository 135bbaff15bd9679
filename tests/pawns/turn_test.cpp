// The turns of the real pawns: the turn box, the dice, the piece prompt, the
// rotation and the hand-over to the move programs.
#include <gtest/gtest.h>

#include "pawns_run.h"
#include "runtime/game_record.h"

namespace pp::testing {
namespace {

class TurnTest : public PawnsRun {
 protected:
  // A start as after a move program's hand-over, with the board's black
  // panel on a graphics screen.
  void startAfterMove(int player_count, int turn_index) {
    GameRecord& game = tc.record();
    const char* names[] = {"Ann", "Bo", "Carlos", "Dee"};
    for (int n = 0; n < player_count; ++n) game.playerName[n].assign(names[n]);
    game.playerCount = static_cast<std::int16_t>(player_count);
    game.turnIndex = static_cast<std::int16_t>(turn_index);
    game.returnFlag = -1;
    tc.segment().screen.mode = ScreenMode::Graphics;
    ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey) << tc.errorReport();
  }

  void expectTurnBox(int name_column, std::string_view name, int player_colour,
                     int text_colour) const {
    expectLines({
        {14, name_column, player_colour, name},
        {16, 3, text_colour, "  READY TO PLAY  "},
        {18, 3, text_colour, " PRESS SPACE BAR "},
        {20, 3, text_colour, "  TO SHAKE DICE  "},
        {22, 3, text_colour, "                 "},
        {23, 3, text_colour, "  (           )  "},
        {23, 6, player_colour, "ESC TO QUIT"},
    });
  }
};

TEST_F(TurnTest, TurnBoxShakeAndPiecePrompt) {
  startToMenu();
  tc.clearTones();
  setUpGame({"Ann", "Bo", "Carlos"});
  expectTurnBox(10, "ANN", 14, 10);
  EXPECT_EQ(tc.record().currentPlayer, 1);
  EXPECT_EQ(tc.record().turnIndex, 1);
  // One beep for the number, one per name, one for the turn box.
  EXPECT_EQ(beepCount(tc.tones()), 5);

  tc.clearTones();
  shakeToPiecePrompt();
  const int dice = tc.record().diceValue;
  EXPECT_GE(dice, 2);
  EXPECT_LE(dice, 12);
  EXPECT_EQ(beepCount(tc.tones()), 0);
  EXPECT_EQ(countTones(tc.tones(), 13000), 4);
  expectLines({
      {22, 4, 10, " A - D or P      "},
      {22, 7, 14, "-"},
      {22, 11, 14, "or"},
  });
  EXPECT_EQ(tc.cursorRow(), 22);
  EXPECT_EQ(tc.cursorColumn(), 17);

  for (const char* refused : {"x", "pp", "ab", "e"}) {
    tc.clearTones();
    typeLine(refused);
    EXPECT_EQ(warningCount(tc.tones()), 1) << refused;
    EXPECT_EQ(tc.textAt(22, 17, 4), "    ") << refused;
    EXPECT_EQ(tc.record().chosenPiece.str().size(), std::string_view(refused).size());
  }
  EXPECT_EQ(tc.record().chosenPiece.str(), "E");
  EXPECT_EQ(tc.record().diceValue, dice);
}

TEST_F(TurnTest, PassesGoRoundTheThreePlayers) {
  startToMenu();
  setUpGame({"Ann", "Bo", "Carlos"});
  struct Expected {
    int player;
    int turn_index;
    int name_column;
    std::string_view name;
    int player_colour;
    int text_colour;
  };
  for (const Expected& next : {Expected{2, 2, 11, "BO", 10, 14}, Expected{3, 0, 9, "CARLOS", 9, 13},
                               Expected{1, 1, 10, "ANN", 14, 10}}) {
    shakeToPiecePrompt();
    typeLine("p");
    EXPECT_EQ(tc.record().chosenPiece.str(), "P");
    EXPECT_EQ(tc.record().currentPlayer, next.player);
    EXPECT_EQ(tc.record().turnIndex, next.turn_index);
    expectTurnBox(next.name_column, next.name, next.player_colour, next.text_colour);
  }
  EXPECT_EQ(tc.chain(), std::vector<std::string>{"PAWNS"});
}

TEST_F(TurnTest, EscapeEndsTheGameOnlyAtTheTurnBox) {
  startToMenu();
  setUpGame({"Ann", "Bo"});
  shakeToPiecePrompt();
  press("\x1b");
  typeLine("P");
  EXPECT_EQ(tc.record().currentPlayer, 2);
  expectTurnBox(11, "BO", 10, 14);

  press("\x1b");
  EXPECT_EQ(tc.mode(), ScreenMode::Text);
  EXPECT_EQ(tc.textAt(7, 32, 19), "   T H E   E N D   ");
  tc.pressKeys(" ");
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::Ended);
  EXPECT_EQ(tc.exitStatus(), 0);
  EXPECT_EQ(tc.chain(), std::vector<std::string>{"PAWNS"});
}

// Keys typed while the dice roll and the move is drawn: the player's own
// shake and choice count, what comes after the move is not the next player's.
struct TypedAhead {
  const char* name;
  std::string_view during_the_move;
};

void PrintTo(const TypedAhead& typed, std::ostream* out) {
  *out << typed.name;
}

class TypedAheadTest : public TurnTest, public ::testing::WithParamInterface<TypedAhead> {};

TEST_P(TypedAheadTest, ReachOnlyTheTurnTheyWereTypedIn) {
  startToMenu();
  setUpGame({"Ann", "Bo"});
  tc.holdAtEachStart(true);
  tc.pressKeys(" B\r");
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::ProgramStarted);
  ASSERT_EQ(tc.running(), "HOPPER1");
  tc.pressKeys(GetParam().during_the_move);
  tc.holdAtEachStart(false);
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey);
  const GameRecord& game = tc.record();
  EXPECT_EQ(tc.chain(), (std::vector<std::string>{"PAWNS", "HOPPER1", "PAWNS"}));
  EXPECT_EQ(game.piecePosition[pieceIndex(1, 1)], game.diceValue) << "Ann's B moved her throw";
  EXPECT_EQ(game.currentPlayer, 2);
  expectTurnBox(11, "BO", 10, 14);
  // Bo's own key shakes his dice.
  press(" ");
  EXPECT_NE(tc.textAt(16, 3, 17), "  READY TO PLAY  ");
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedAheadTest,
                         ::testing::Values(TypedAhead{"None", ""}, TypedAhead{"AShake", " "},
                                           TypedAhead{"AShakeAndAChoice", " A\r"},
                                           TypedAhead{"AShakeAndAPass", " P\r "}),
                         [](const ::testing::TestParamInfo<TypedAhead>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TurnTest, NoMoveMessageThenTheNextPlayer) {
  GameRecord& game = tc.record();
  for (int letter = 0; letter < 4; ++letter)
    game.piecePosition[pieceIndex(1, letter)] = 50 + letter;
  startAfterMove(2, 0);
  expectTurnBox(10, "ANN", 14, 10);
  tc.clearTones();
  press(" ");
  expectLines({
      {15, 3, 4, "   YOU CAN NOT   "},
      {17, 3, 4, "   MAKE A MOVE   "},
      {20, 3, 7, " PRESS SPACE BAR "},
      {22, 3, 7, "   TO CONTINUE   "},
  });
  EXPECT_EQ(warningCount(tc.tones()), 1);
  // Here Escape is just a key.
  press("\x1b");
  EXPECT_EQ(tc.record().currentPlayer, 2);
  expectTurnBox(11, "BO", 10, 14);
}

// After a capture the sound comes first, then the next player's turn box at
// once; a chosen piece hands over to that player's move program with both
// flags cleared.
class HandOverTest : public TurnTest, public ::testing::WithParamInterface<int> {};

TEST_P(HandOverTest, ReturnFromAMoveGoesStraightToTheNextTurnAndHandsOver) {
  struct Box {
    int name_column;
    std::string_view name;
    int player_colour;
    int text_colour;
  };
  constexpr Box kBoxes[] = {
      {10, "ANN", 14, 10}, {11, "BO", 10, 14}, {9, "CARLOS", 9, 13}, {10, "DEE", 13, 9}};
  const int player = GetParam();
  tc.record().captureFlag = 99;
  startAfterMove(4, player - 1);
  const Box& box = kBoxes[player - 1];
  expectTurnBox(box.name_column, box.name, box.player_colour, box.text_colour);
  const auto tones = tc.tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].frequency_hz, 65);
  EXPECT_EQ(tones[1].frequency_hz, 40);
  EXPECT_EQ(beepCount(tones), 1);
  EXPECT_EQ(tc.mode(), ScreenMode::Graphics);  // no title screen came between

  shakeToPiecePrompt();
  tc.typeLine("b");
  tc.runUntilIdle();
  const auto chain = tc.chain();
  ASSERT_GE(chain.size(), 2u);
  EXPECT_EQ(chain[0], "PAWNS");
  EXPECT_EQ(chain[1], "HOPPER" + std::to_string(player));
  EXPECT_EQ(tc.record().chosenPiece.str(), "B");
  EXPECT_EQ(tc.record().captureFlag, 0);
  // Back in pawns the capture sound is not played again.
  EXPECT_EQ(countTones(tc.tones(), 65), 1);
  // A move program that could not start leaves the record as pawns handed it.
  if (chain.size() == 2) {
    EXPECT_EQ(tc.record().returnFlag, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EachPlayer, HandOverTest, ::testing::Values(1, 2, 3, 4));

TEST_F(TurnTest, ReturnWithoutCaptureIsSilentUntilTheTurnBox) {
  startAfterMove(2, 1);
  expectTurnBox(11, "BO", 10, 14);
  ASSERT_EQ(tc.tones().size(), 1u);
  EXPECT_EQ(beepCount(tc.tones()), 1);
  EXPECT_EQ(tc.record().currentPlayer, 2);
  EXPECT_EQ(tc.record().turnIndex, 0);
}

}  // namespace
}  // namespace pp::testing
