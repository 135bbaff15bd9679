// The new game and the player setup, run in the real pawns.
#include <gtest/gtest.h>

#include <vector>

#include "console/key_names.h"
#include "pawns_run.h"
#include "runtime/game_record.h"

namespace pp::testing {
namespace {

class SetupTest : public PawnsRun {
 protected:
  // Each line is 18 characters wide and fills columns 3 to 20 of the panel. The blanks after NOW:
  // also prove that an earlier entry has been wiped.
  void expectNumberPrompt() const {
    expectLines({
        {15, 3, 10, " HOW MANY PLAYERS "},
        {17, 3, 10, " WILL BE PLAYING? "},
        {20, 3, 10, " PLEASE ENTER 2-4 "},
        {22, 3, 10, "     NOW:         "},
    });
  }
  void expectNamePrompt(std::string_view ordinal_line) const {
    expectLines({
        {14, 3, 7, " PLEASE ENTER THE "},
        {16, 3, 7, ordinal_line},
        {18, 3, 7, "    FIRST NAME    "},
        {20, 3, 7, " NOW: (         ) "},
        {20, 9, 4, "(         )"},
        {22, 3, 4, " THE NAME CAN NOT "},
        {23, 3, 4, " EXCEED 9 LETTERS "},
    });
  }
  // Rows and columns count from 1, pixels from 0, and a cell is 8 by 8. Row 22, column 21 covers y
  // 168 to 175 and x 160 to 167.
  std::vector<int> cellPixels(int row, int column) const {
    std::vector<int> pixels;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) pixels.push_back(tc.pixel(x, y));
    }
    return pixels;
  }
};

// Whatever an old game left in the record, "P" starts from a clean one and
// keeps the sound setting.
TEST_F(SetupTest, NewGameResetsTheRecordButNotTheSound) {
  // A reference to the console's own record: the stale values go in before pawns starts, and the
  // checks after "p" see what the program made of them.
  GameRecord& game = tc.record();
  for (auto& position : game.piecePosition) position = 44;
  for (auto& home : game.piecesHome) home = 3;
  for (auto& name : game.playerName) name.assign("OLD");
  game.chosenPiece.assign("C");
  game.playerCount = 4;
  game.turnIndex = 2;
  game.currentPlayer = 3;
  game.diceValue = 9;
  game.soundToggleCount = 3;
  game.soundOff = -1;

  startToMenu();
  press("p");
  expectNumberPrompt();
  EXPECT_EQ(game.playerCount, 0);
  EXPECT_EQ(game.winnerCode, 0);
  EXPECT_EQ(game.turnIndex, 0);
  EXPECT_EQ(game.currentPlayer, 0);
  EXPECT_EQ(game.diceValue, 0);
  EXPECT_EQ(game.returnFlag, 0);
  EXPECT_EQ(game.captureFlag, 0);
  EXPECT_TRUE(game.chosenPiece == "");
  for (const auto& name : game.playerName) EXPECT_TRUE(name == "");
  for (const auto position : game.piecePosition) EXPECT_EQ(position, 0);
  for (const auto home : game.piecesHome) EXPECT_EQ(home, 0);
  EXPECT_EQ(game.soundOff, -1);
  EXPECT_EQ(game.soundToggleCount, 3);
}

TEST_F(SetupTest, NumberOfPlayersIsAskedUntilTwoToFour) {
  startToMenu();
  tc.clearTones();
  press("P");
  expectNumberPrompt();
  EXPECT_EQ(beepCount(tc.tones()), 1);
  // The typed number stops at column 20: no more than eight characters.
  EXPECT_EQ(tc.cursorRow(), 22);
  // The field begins after the ten characters "     NOW: " from column 3, which leaves columns 13
  // to 20 for typing.
  EXPECT_EQ(tc.cursorColumn(), 13);

  // Covers both sides of the range, no entry, letters and a sign. 65538 is 65536 + 2, so it would
  // pass as 2 if cut to 16 bits. A refusal gives one warning, no new prompt beep, and an empty
  // field.
  for (const char* refused : {"1", "5", "0", "", "x", "2x", "65538", "-3"}) {
    tc.clearTones();
    typeLine(refused);
    EXPECT_EQ(warningCount(tc.tones()), 1) << refused;
    EXPECT_EQ(beepCount(tc.tones()), 0) << refused;
    EXPECT_EQ(tc.textAt(22, 3, 18), "     NOW:         ") << refused;
    EXPECT_EQ(tc.record().playerCount, 0) << refused;
  }
  // The echo stops at column 20, the panel's last column.
  const auto edge = cellPixels(22, 21);
  press("123456789");
  EXPECT_EQ(tc.textAt(22, 13, 8), "12345678");
  EXPECT_EQ(cellPixels(22, 21), edge);
  tc.clearTones();
  press("\r");
  EXPECT_EQ(warningCount(tc.tones()), 1);

  typeLine("3");
  EXPECT_EQ(tc.record().playerCount, 3);
  expectNamePrompt(" THE 1ST PLAYER'S ");
}

TEST_F(SetupTest, NamesOfOneToNineCharactersAreTakenAsTyped) {
  startToMenu();
  press("P");
  tc.clearTones();
  typeLine("3");
  expectNamePrompt(" THE 1ST PLAYER'S ");
  EXPECT_EQ(beepCount(tc.tones()), 1);
  EXPECT_EQ(tc.cursorRow(), 20);
  EXPECT_EQ(tc.cursorColumn(), 10);

  // One too short and one too long: no characters, and ten where nine is the limit.
  for (const char* refused : {"", "abcdefghij"}) {
    tc.clearTones();
    typeLine(refused);
    EXPECT_EQ(warningCount(tc.tones()), 1) << refused;
    EXPECT_EQ(beepCount(tc.tones()), 0) << refused;
    expectNamePrompt(" THE 1ST PLAYER'S ");
  }
  // The echo stops at column 20, on the panel's edge.
  const auto edge = cellPixels(20, 21);
  // Thirteen letters are typed but columns 10 to 20 hold only eleven. Those eleven reach the
  // record even though the name is then refused for exceeding nine; the next accepted name
  // replaces them.
  press("abcdefghijklm");
  EXPECT_EQ(tc.textAt(20, 10, 11), "abcdefghijk");
  EXPECT_EQ(cellPixels(20, 21), edge);
  tc.clearTones();
  press("\r");
  EXPECT_EQ(tc.record().playerName[0].str(), "abcdefghijk");
  EXPECT_EQ(warningCount(tc.tones()), 1);

  tc.clearTones();
  typeLine("abcdefghi");
  expectNamePrompt(" THE 2ND PLAYER'S ");
  EXPECT_EQ(beepCount(tc.tones()), 1);
  typeLine("Jo 2!");
  expectNamePrompt(" THE 3RD PLAYER'S ");
  typeLine("x");

  const GameRecord& game = tc.record();
  EXPECT_EQ(game.playerName[0].str(), "abcdefghi");
  EXPECT_EQ(game.playerName[1].str(), "Jo 2!");
  EXPECT_EQ(game.playerName[2].str(), "x");
  EXPECT_EQ(game.playerName[3].str(), "");
  // The player list shows names in capitals, while the record checked above keeps them as typed.
  // The fourth player has no name, so columns 12 to 20 must be blank.
  expectLines({
      {8, 3, 14, "Player 1 ABCDEFGHI"},
      {9, 3, 10, "Player 2 JO 2!"},
      {10, 3, 9, "Player 3 X"},
      {11, 3, 13, "Player 4 "},
  });
  EXPECT_EQ(tc.textAt(11, 12, 9), "         ");
}

// A character no glyph shows comes as a key that is no character: each is
// refused aloud, and the name keeps what was shown ("ab" and two letters of
// another script, then "1").
TEST_F(SetupTest, KeysThatShowNoCharacterAreRefusedAloudInAName) {
  startToMenu();
  press("P");
  typeLine("2");
  tc.clearTones();
  tc.pressKeys("ab");
  tc.pressNonCharacterKey(static_cast<std::uint8_t>(unshownCharacterKey().bytes[1]));
  tc.pressNonCharacterKey(static_cast<std::uint8_t>(unshownCharacterKey().bytes[1]));
  // A character typed after the refused keys must land directly behind "ab", showing that they
  // took no place in the name.
  tc.pressKeys("1");
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(warningCount(tc.tones()), 2);
  EXPECT_EQ(tc.textAt(20, 10, 4), "ab1 ");
  tc.pressNonCharacterKey();  // F1
  // An empty line sends just Enter, which submits the "ab1" already typed. The tones were not
  // cleared since the two refusals, so F1 brings the count to three and the accepted name adds
  // none.
  typeLine("");
  EXPECT_EQ(warningCount(tc.tones()), 3);
  EXPECT_EQ(tc.record().playerName[0].str(), "ab1");
}

}  // namespace
}  // namespace pp::testing
