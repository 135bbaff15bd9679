// The first start, the main menu and its two settings, run in the real pawns.
#include <gtest/gtest.h>

#include "pawns_run.h"

namespace pp::testing {
namespace {

// Adds the look of the main menu to the shared way of running pawns; the tests call it to show
// that a setting or a stray key led back to an intact menu.
class MenuTest : public PawnsRun {
 protected:
  void expectMenu() const {
    // The order of the lines matters, as a later one replaces what an earlier one expects in the
    // same cell. The = at column 8 is thus expected in colour 14 inside a line of colour 10.
    expectLines({
        {15, 3, 10, "  P  = PLAY GAME  "},
        {15, 8, 14, "="},
        {17, 3, 10, "  D  = SET DICE   "},
        {17, 8, 14, "="},
        {19, 3, 10, "  S  = SET SOUND  "},
        {19, 8, 14, "="},
        {21, 3, 10, " ESC = QUIT GAME  "},
        {21, 8, 14, "="},
    });
  }
};

TEST_F(MenuTest, FirstStartCreatesTheSpeedFileAndReachesTheMenu) {
  ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey) << tc.errorReport();
  press(" ");
  const std::string prompt = tc.textAt(24, 22, 40);
  ASSERT_EQ(prompt, "(S = START NOW          I = INFORMATION)");

  // Wrong keys at the title prompt: the warning each time, nothing else.
  tc.clearTones();
  // One wrong key as a character and one that is no character, so two warnings are expected
  // together.
  press("x");
  tc.pressNonCharacterKey();
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(warningCount(tc.tones()), 2);
  // Two warnings of seven tones each; a beep or any other extra tone would raise the number.
  EXPECT_EQ(tc.tones().size(), 14u);
  EXPECT_EQ(tc.mode(), ScreenMode::Text);
  EXPECT_EQ(tc.textAt(24, 22, 40), prompt);

  press("s");  // lower case starts too
  EXPECT_EQ(tc.mode(), ScreenMode::Text);
  press(" ");
  ASSERT_EQ(tc.mode(), ScreenMode::Graphics);
  expectMenu();
  // No speed file was put there before the start, so this one was written by pawns itself. A
  // missing file would give no value and fail the comparison.
  EXPECT_EQ(contentOf(configSpeedFilePath()), "400,600\r\n");
}

TEST_F(MenuTest, InformationShowsSharingThenInformationThenTheBoard) {
  ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey);
  press(" ");
  press("i");
  // find counts from the start of the piece of text read, which begins at column 9, so 24 means
  // column 33.
  EXPECT_EQ(tc.textAt(10, 9, 64).find("A   C O P Y   O F"), 24u);
  press(" ");
  EXPECT_EQ(tc.mode(), ScreenMode::Text);
  EXPECT_EQ(tc.textAt(6, 9, 64).find("I N F O R M A T I O N"), 35u);
  press(" ");
  EXPECT_EQ(tc.mode(), ScreenMode::Graphics);
  expectMenu();
}

TEST_F(MenuTest, OtherKeysAreIgnoredSilently) {
  startToMenu();
  tc.clearTones();
  // Four keys in one go, Enter among them. They are read one after the other, and none may leave
  // the menu.
  press("xq1\r");
  tc.pressNonCharacterKey();
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_TRUE(tc.tones().empty());
  expectMenu();
  // No game was begun by any of the keys.
  EXPECT_EQ(tc.record().playerCount, 0);
}

TEST_F(MenuTest, DiceSpeedRefusesOtherEntriesAndSavesTheChoice) {
  // A content the test knows, different from the one a first start writes, so any write during the
  // refused entries can be seen.
  putSpeedFile("100,150\r\n");
  startToMenu();
  tc.clearTones();
  press("d");
  expectLines({
      {14, 3, 10, " TO SET THE SPEED "},
      {16, 3, 10, "  OF SHAKEN DICE  "},
      {18, 3, 10, "   A -  FASTEST   "},
      {18, 8, 14, "-"},
      {20, 3, 10, "   G -  SLOWEST   "},
      {20, 8, 14, "-"},
      {22, 3, 10, "   ENTER A-G:     "},
  });
  EXPECT_EQ(beepCount(tc.tones()), 1);

  // An empty entry is asked again silently.
  tc.clearTones();
  typeLine("");
  EXPECT_TRUE(tc.tones().empty());

  // A letter past G, two letters, a digit and a sign. After each one the entry field must be blank
  // again and the file unchanged.
  for (const char* refused : {"H", "AB", "1", "-"}) {
    tc.clearTones();
    typeLine(refused);
    EXPECT_EQ(warningCount(tc.tones()), 1) << refused;
    EXPECT_EQ(beepCount(tc.tones()), 0) << refused;
    EXPECT_EQ(tc.textAt(22, 3, 18), "   ENTER A-G:     ") << refused;
    EXPECT_EQ(speedFileContent(), "100,150\r\n") << refused;
  }

  // Lower case is accepted as well. The last letter stores 700 and 1050, seven times the values
  // put in the file above.
  typeLine("g");
  EXPECT_EQ(speedFileContent(), "700,1050\r\n");
  expectMenu();

  // The same choice again writes the same line.
  press("D");
  typeLine("G");
  EXPECT_EQ(speedFileContent(), "700,1050\r\n");
  expectMenu();
}

// The first shake of drawBoard runs at the speed of the file; a choice in the
// menu is in force for the next shake already.
TEST_F(MenuTest, ChosenSpeedIsInForceAtTheNextShake) {
  // Measures a shake from the start of its first 13000 Hz tone to the start of its last 15000 Hz
  // tone. With neither in the list both stay at -1 and the result is 0, which the check for more
  // than 0 below catches.
  auto shakeLength_us = [](const std::vector<ToneEvent>& tones) {
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (const ToneEvent& tone : tones) {
      if (tone.frequency_hz == 13000 && first < 0) first = tone.start_us;
      if (tone.frequency_hz == 15000) last = tone.start_us;
    }
    return last - first;
  };
  putSpeedFile("100,150\r\n");
  ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey);
  press(" ");
  press("S");
  // Cleared just before the key that brings up the board, so that only the shake made there is
  // measured.
  tc.clearTones();
  press(" ");
  const std::int64_t fastest_us = shakeLength_us(tc.tones());

  press("D");
  typeLine("G");
  setUpGame({"ANN", "BOB"});
  // Setting up the game makes tones of its own and must not count towards the second measurement.
  tc.clearTones();
  shakeToPiecePrompt();
  const std::int64_t slowest_us = shakeLength_us(tc.tones());
  EXPECT_GT(fastest_us, 0);
  // The two speeds are seven times apart in the file, and the test asks for more than three times
  // in the measured length.
  EXPECT_GT(slowest_us, fastest_us * 3);
}

TEST_F(MenuTest, SoundToggleScreenFlipsTheSetting) {
  startToMenu();
  tc.clearTones();
  press("s");
  expectLines({
      {14, 3, 10, "  TO TOGGLE YOUR  "},
      {16, 3, 10, "     SOUND TO     "},
      {18, 3, 14, "     THE  OFF     "},
      {20, 3, 10, "     POSITION     "},
      {22, 3, 10, " (              ) "},
      {22, 5, 14, "HIT: SPACE BAR"},
  });
  // The setting line is the one printed on grey.
  EXPECT_EQ(tc.cell(18, 3).background, 7);
  // Columns 3 and 20 are the two ends of the 18 characters wide line, so the grey must reach
  // across all of it.
  EXPECT_EQ(tc.cell(18, 20).background, 7);
  EXPECT_EQ(beepCount(tc.tones()), 1);
  // The screen names the space bar, but another key does the same.
  press("x");
  // -1 means the sound is off and 0 that it is on.
  EXPECT_EQ(tc.record().soundOff, -1);
  EXPECT_EQ(tc.record().soundToggleCount, 1);
  expectMenu();

  // Sound off: the screen says so and comes without the beep.
  tc.clearTones();
  press("S");
  expectLines({{18, 3, 14, "      THE ON      "}});
  EXPECT_TRUE(tc.tones().empty());
  press(" ");
  EXPECT_EQ(tc.record().soundOff, 0);
  EXPECT_EQ(tc.record().soundToggleCount, 2);
  expectMenu();

  // The count goes round at ten, with sound on.
  for (int toggles = 3; toggles <= 10; ++toggles) {
    press("S");
    press(" ");
  }
  // Two toggles before the loop and eight in it make ten, where the count starts again at 0. Ten
  // is even, so the sound is back on; the next toggle gives 1 and turns it off.
  EXPECT_EQ(tc.record().soundToggleCount, 0);
  EXPECT_EQ(tc.record().soundOff, 0);
  press("S");
  press(" ");
  EXPECT_EQ(tc.record().soundToggleCount, 1);
  EXPECT_EQ(tc.record().soundOff, -1);
}

TEST_F(MenuTest, EscapeInTheMenuEndsThroughTheEndScreen) {
  startToMenu();
  press("\x1b");
  EXPECT_EQ(tc.mode(), ScreenMode::Text);
  EXPECT_EQ(tc.textAt(7, 32, 19), "   T H E   E N D   ");
  // Sent directly and not through press, which demands that the program waits for another key,
  // while this one ends it.
  tc.pressKeys(" ");
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::Ended);
  EXPECT_EQ(tc.exitStatus(), 0);
}

}  // namespace
}  // namespace pp::testing
