// Hand-over between two small programs of the chain, started as the real
// programs are.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {
namespace {

// Starts the small programs as separate executables and follows them through the console. PAWNS
// fills the record, draws and hands over to HOPPER1, which sets returnFlag and hands back; PAWNS
// then prints BACK and waits for a key. runUntilIdle carries the chain to its next stopping point,
// and only then are the record and the picture read. Other tests break the chain, by leaving out
// the next program or by starting HOPPER1 without a console.
const std::string kPrograms = PP_TEST_PROGRAMS_DIR;

TEST(HandOver, KeepsEveryFieldOfTheRecordAndThePicture) {
  TestConsole console;
  console.startExecutable(kPrograms + "/pawns");
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(console.chain(), (std::vector<std::string>{"PAWNS", "HOPPER1", "PAWNS"}));

  const GameRecord& r = console.record();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.piecesHome[k], k + 1);
    // Each name has 75 characters, "Name1" and 70 times "a" for the first, so a hand-over that
    // shortened long texts would fail here.
    EXPECT_EQ(r.playerName[k].str(), std::string("Name") + static_cast<char>('1' + k) +
                                         std::string(70, static_cast<char>('a' + k)));
  }
  EXPECT_EQ(r.winnerCode, 33);
  EXPECT_EQ(r.chosenPiece.str(), "c");
  EXPECT_EQ(r.playerCount, 4);
  EXPECT_EQ(r.soundOff, -1);
  EXPECT_EQ(r.soundToggleCount, 7);
  EXPECT_EQ(r.turnIndex, 3);
  EXPECT_EQ(r.currentPlayer, 1);
  EXPECT_EQ(r.diceValue, 12);
  EXPECT_EQ(r.returnFlag, -1);
  EXPECT_EQ(r.captureFlag, 99);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(r.piecePosition[k], k * 3);

  EXPECT_EQ(console.mode(), ScreenMode::Graphics);
  // Two corners of the box and the screen's last pixel, drawn before the hand-over and clear of
  // the cells where BACK is printed.
  EXPECT_EQ(console.pixel(100, 50), 13);
  EXPECT_EQ(console.pixel(200, 150), 13);
  EXPECT_EQ(console.pixel(639, 199), 9);
  EXPECT_EQ(console.textAt(1, 1, 4), "BACK");

  console.pressKeys(" ");
  EXPECT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
  EXPECT_EQ(console.exitStatus(), 0);
}

TEST(HandOver, ATestCanHoldEachProgramAtItsStart) {
  TestConsole console;
  // With holding on, each runUntilIdle lets the held program go and returns at the next program's
  // start, before its body has run.
  console.holdAtEachStart(true);
  console.startExecutable(kPrograms + "/pawns");
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::ProgramStarted);
  EXPECT_EQ(console.running(), "PAWNS");
  EXPECT_EQ(console.record().diceValue, 0);
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::ProgramStarted);
  EXPECT_EQ(console.running(), "HOPPER1");
  EXPECT_EQ(console.record().diceValue, 12);
  // HOPPER1 sets the flag in its body, so at its start the flag is still 0; the -1 appears at the
  // start of the second PAWNS.
  EXPECT_EQ(console.record().returnFlag, 0);
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::ProgramStarted);
  EXPECT_EQ(console.record().returnFlag, -1);
  EXPECT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
}

TEST(HandOver, AMissingProgramIsReportedByName) {
  TempFolder folder;
  // PAWNS is copied alone, so HOPPER1 is not found beside it.
  std::filesystem::copy_file(kPrograms + "/pawns", folder.file("pawns"));
  TestConsole console;
  console.startExecutable(folder.file("pawns"));
  EXPECT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
  EXPECT_EQ(console.exitStatus(), 1);
  EXPECT_NE(console.errorReport().find("cannot start HOPPER1"), std::string::npos)
      << console.errorReport();
  // The read takes 19 characters, one short of the full name.
  EXPECT_EQ(console.textAt(1, 1, 19), "cannot start HOPPER") << "the report is shown on screen";
}

// Runs a program through the shell and gives its exit code, or -1 if it did not exit normally. By
// default the console variable is removed from the environment, so that one set for the tests
// themselves cannot reach the program.
int runByHand(const std::string& program, const std::string& variable = "-u PAWNS_CONSOLE_FD") {
  const std::string command = "env " + variable + " " + program + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HandOver, AMoveProgramStartedByHandSaysSoAndFails) {
  EXPECT_EQ(runByHand(kPrograms + "/hopper1"), 2);
  // Descriptor 0 is open but is no console, so a valid number alone is not enough; "x" below is
  // not even a number.
  EXPECT_EQ(runByHand(kPrograms + "/hopper1", "PAWNS_CONSOLE_FD=0"), 2) << "a stray descriptor";
  EXPECT_EQ(runByHand(kPrograms + "/hopper1", "PAWNS_CONSOLE_FD=x"), 2);
}

}  // namespace
}  // namespace pp
