// A start after the winning move: congratulations, the menu, a new game.
#include <gtest/gtest.h>

#include "pawns_run.h"
#include "runtime/game_record.h"

namespace pp::testing {
namespace {

class WinningTest : public PawnsRun {
 protected:
  // As the move program of player 3 leaves it after a winning move that
  // also captured a piece.
  void startAfterWin(int sound_off) {
    GameRecord& game = tc.record();
    game.playerName[0].assign("Ann");
    game.playerName[1].assign("Bo");
    game.playerName[2].assign("Carlos");
    game.playerCount = 3;
    game.turnIndex = 0;
    game.currentPlayer = 3;
    game.piecesHome[2] = 4;
    for (int letter = 0; letter < 4; ++letter)
      game.piecePosition[pieceIndex(3, letter)] = 50 + letter;
    game.piecePosition[pieceIndex(1, 0)] = 0;
    game.winnerCode = 33;
    game.captureFlag = 99;
    game.returnFlag = -1;
    game.soundOff = static_cast<std::int16_t>(sound_off);
    game.soundToggleCount = sound_off == 0 ? 0 : 1;
    tc.segment().screen.mode = ScreenMode::Graphics;
    ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey) << tc.errorReport();
  }

  void expectCongratulations() const {
    // "CARLOS" has an even length: centred from column 9.
    expectLines({
        {14, 3, 9, " CONGRATULATIONS "},
        {16, 9, 9, "CARLOS"},
        {18, 3, 9, "     YOU WON     "},
        {20, 3, 13, " PRESS SPACE BAR "},
        {22, 3, 13, "   TO SEE MENU   "},
    });
  }
};

TEST_F(WinningTest, WinnerIsCongratulatedWithTheFanfareAndNoCaptureSound) {
  startAfterWin(0);
  expectCongratulations();
  const auto tones = tc.tones();
  ASSERT_EQ(tones.size(), 3u * 146u);
  EXPECT_EQ(countTones(tones, 65), 0);
  for (std::size_t k = 0; k < tones.size(); ++k) {
    const double frequency_hz = 550 + 10 * static_cast<double>(k % 146);
    ASSERT_EQ(tones[k].frequency_hz, frequency_hz) << k;
    ASSERT_DOUBLE_EQ(tones[k].duration_ticks, 300 / frequency_hz) << k;
  }

  tc.clearTones();
  press("q");  // any key
  EXPECT_EQ(tc.textAt(15, 3, 18), "  P  = PLAY GAME  ");
  EXPECT_EQ(tc.textAt(14, 3, 18), "                  ");
  EXPECT_TRUE(tc.tones().empty());
  EXPECT_EQ(tc.record().winnerCode, 33);
}

// A key typed while the winning move was drawn would pass them by unseen.
TEST_F(WinningTest, KeysTypedDuringTheWinningMoveLeaveTheCongratulationsShown) {
  tc.pressKeys(" p");
  startAfterWin(-1);
  expectCongratulations();
}

// "P" after a win: the number of players once, then a fresh board, the names
// and the turns, with no title screen; the sound setting holds.
TEST_F(WinningTest, NewGameAfterAWinStartsOnAFreshBoard) {
  startAfterWin(-1);
  expectCongratulations();
  EXPECT_TRUE(tc.tones().empty());
  press(" ");
  press("p");
  EXPECT_EQ(tc.textAt(15, 3, 18), " HOW MANY PLAYERS ");
  typeLine("2");
  ASSERT_EQ(tc.mode(), ScreenMode::Graphics);
  EXPECT_EQ(tc.textAt(14, 3, 18), " PLEASE ENTER THE ");
  EXPECT_EQ(tc.textAt(4, 6, 12), "PAWNS-PARADE");
  // Every piece at its start spot; the old names are gone from the list.
  // (A pixel of each piece A's body, beside its mark.)
  EXPECT_EQ(tc.pixel(574 + 6, 133 - 1), 14);
  EXPECT_EQ(tc.pixel(330 + 6, 163 - 1), 9);
  EXPECT_EQ(tc.pixel(255 + 6, 65 - 1), 10);
  EXPECT_EQ(tc.pixel(499 + 6, 35 - 1), 13);
  EXPECT_EQ(tc.textAt(10, 12, 6), "      ");

  typeLine("Eve");
  typeLine("Fay");
  EXPECT_EQ(tc.textAt(14, 10, 3), "EVE");
  const GameRecord& game = tc.record();
  EXPECT_EQ(game.winnerCode, 0);
  EXPECT_EQ(game.piecesHome[2], 0);
  EXPECT_EQ(game.piecePosition[pieceIndex(3, 0)], 0);
  EXPECT_EQ(game.playerCount, 2);
  EXPECT_EQ(game.currentPlayer, 1);
  EXPECT_EQ(game.soundOff, -1);
  EXPECT_TRUE(tc.tones().empty());
  EXPECT_EQ(tc.chain(), std::vector<std::string>{"PAWNS"});
}

}  // namespace
}  // namespace pp::testing
