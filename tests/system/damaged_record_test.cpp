// A text length in the record beyond the text's room stops the program that
// reads it with a report, wherever the length points.
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {
namespace {

TEST(DamagedRecord, ATextLengthBeyondItsRoomIsRefused) {
  struct Case {
    const char* what;
    const char* program;
    bool name;  // else the chosen piece
    std::uint16_t length;
  };
  // The first length is the smallest that no longer fits; 65535 is the largest the 16-bit field
  // can hold.
  const Case cases[] = {
      {"names one past their room", "PAWNS", true, RecordText::kCapacity + 1},
      {"names far past the record", "PAWNS", true, 65535},
      {"the chosen piece far past the record", "HOPPER1", false, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::ofstream(folder.file("SPEED.DAT"), std::ios::binary) << "400,600\r\n";
    TestConsole console(5);
    GameRecord& game = console.record();
    game.playerCount = 2;
    game.currentPlayer = 1;
    game.diceValue = 5;
    // With -1 PAWNS takes up the game in the record, as after a move program's hand-over, so it
    // gets to the names without a title or setup prompt.
    game.returnFlag = -1;
    game.playerName[0].assign("Ann");
    game.playerName[1].assign("Bo");
    game.chosenPiece.assign("A");
    // Only the length is overwritten after assign(), so the characters stay valid. Both names get
    // the same length, so the expected report is the same whichever is read first.
    if (c.name) {
      game.playerName[0].length = c.length;
      game.playerName[1].length = c.length;
    } else {
      game.chosenPiece.length = c.length;
    }
    console.segment().screen.mode = ScreenMode::Graphics;
    console.start(c.program, folder.str());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
    EXPECT_EQ(console.exitStatus(), 1);
    // The number must come out unsigned: 65535 read as a signed 16-bit value would be reported as
    // -1.
    EXPECT_NE(console.errorReport().find("the game record is damaged: a text in it claims " +
                                         std::to_string(c.length) + " characters"),
              std::string::npos)
        << console.errorReport();
  }
}

}  // namespace
}  // namespace pp
