// The board in words and under a tap, against the board's points written
// down on their own (tests/support/board_points.h).
#include <gtest/gtest.h>

#include <cstdio>

#include "console/telling/telling.h"
#include "runtime/runtime.h"
#include "support/board_points.h"
#include "testing/test_console.h"

namespace pp {
namespace {

GameRecord twoPlayers() {
  GameRecord r{};
  r.playerCount = 2;
  r.playerName[0].assign("Ann");
  r.playerName[1].assign("bob");
  r.currentPlayer = 1;
  return r;
}

TEST(BoardWords, SayWhereEveryPieceStands) {
  GameRecord r = twoPlayers();
  r.piecePosition[pieceIndex(1, 0)] = 3;
  r.piecePosition[pieceIndex(1, 1)] = 5;
  r.piecePosition[pieceIndex(1, 2)] = 45;
  r.piecePosition[pieceIndex(1, 3)] = 50;
  r.piecesHome[0] = 1;
  EXPECT_EQ(telling::boardWords(r),
            "ANN: piece A on the home lane, square 3, piece B on ring square 1, piece C on ring "
            "square 41, piece D home. BOB: piece A at the start, piece B at the start, piece C at "
            "the start, piece D at the start.");
}

TEST(BoardWords, SayWhatEachPieceWouldDoWithTheThrow) {
  GameRecord r = twoPlayers();
  r.diceValue = 6;
  // Ann's A lands on ring square 11, where Bob's piece stands: in Bob's
  // numbering (his entry is 20 squares on) that is his position 35.
  r.piecePosition[pieceIndex(1, 0)] = 9;
  r.piecePosition[pieceIndex(2, 1)] = 35;
  r.piecePosition[pieceIndex(1, 1)] = 3;
  r.piecePosition[pieceIndex(1, 2)] = 40;
  r.piecePosition[pieceIndex(1, 3)] = 0;
  EXPECT_EQ(telling::choiceWords(r),
            "With 6: Piece A goes to ring square 11 and sends BOB's piece B back to the start. "
            "Piece B can not move: another of its own pieces stands on that square. Piece C goes "
            "home. Piece D goes to ring square 2.");
  r.piecePosition[pieceIndex(1, 2)] = 53;
  r.diceValue = 12;
  r.piecePosition[pieceIndex(1, 1)] = 40;
  EXPECT_NE(telling::choiceWords(r).find("Piece B can not move: the throw takes it past its home."),
            std::string::npos);
  EXPECT_NE(telling::choiceWords(r).find("Piece C can not move: it is home already."),
            std::string::npos);
}

// A piece choice on the screen the taps are asked of.
class Taps : public ::testing::Test {
 protected:
  TestConsole console;
  void SetUp() override {
    console.attachHere();
    setScreenMode(ScreenMode::Graphics);
    console.record() = twoPlayers();
    console.record().currentPlayer = 2;
    console.record().diceValue = 5;
    console.segment().waiting_for_key.store(1);
  }
  void show(int row, int column, std::string_view text, bool line) {
    locate(row, column);
    printText(std::string(text));
    console.segment().cursor_shown.store(line ? 1 : 0);
  }
};

TEST_F(Taps, ChooseThePieceOfThePlayerToMoveAndNothingElse) {
  GameRecord& r = console.record();
  r.piecePosition[pieceIndex(2, 0)] = 7;
  r.piecePosition[pieceIndex(2, 2)] = 50;
  r.piecePosition[pieceIndex(1, 0)] = 7;
  // The main program's piece choice, as it draws it.
  std::snprintf(console.segment().chain_log[0].text, sizeof(ProgramName::text), "PAWNS");
  console.segment().chain_length.store(1);
  show(22, 4, " A - D or P", true);
  struct Case {
    test::Spot at;
    const char* key;
  };
  const test::PlayerPoints& bob = test::pointsOf(2);
  for (const auto& [at, key] : {
           Case{test::pointOf(2, 0, 7), "A"}, Case{bob.start[1], "B"}, Case{bob.slot[0], "C"},
           Case{bob.start[3], "D"},
           Case{test::pointOf(1, 1, 0), nullptr},  // Ann's piece: not hers to move
           Case{{400, 100}, nullptr},              // the dice: not on this screen
       }) {
    const auto tap = telling::tapAt(console.segment(), at.x, at.y);
    if (!key) {
      EXPECT_FALSE(tap) << at.x << "," << at.y;
      continue;
    }
    ASSERT_TRUE(tap) << key;
    EXPECT_EQ(tap->bytes, key);
    EXPECT_TRUE(tap->enter);
  }
}

}  // namespace
}  // namespace pp
