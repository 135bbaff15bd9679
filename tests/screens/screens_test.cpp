// The text-mode screens as a player sees and hears them.
#include "pawns/screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cells.h"
#include "runtime/program.h"
#include "runtime/runtime.h"
#include "testing/test_console.h"

namespace pp {
namespace {

using cells::blankScreen;
using cells::CellRun;
using cells::paint;
using cells::repeat;
using cells::ScreenCells;
using cells::showsScreen;

// Runs each screen function against a test console and compares the cells and tones it leaves with
// pictures built here from painted runs. The picture helpers stack their runs so that later ones
// cover earlier ones. A screen that finds no key queued stops by throwing ProgramStop, which
// untilItWaits and endsTheProgram catch and sort by kind. Tests that need a screen to return must
// therefore queue its key first.
constexpr char kBlock = '\xDB';
const std::string kBlank19 = repeat(19, ' ');
const std::string kBlank64 = repeat(64, ' ');

// The computer as the screen shows it once drawn: monitor case, shaded
// surround, black screen with its five lines, system unit, badge, vents,
// disk drive with its slots and the blinking green light.
std::vector<CellRun> computerPicture(const std::vector<std::string>& monitor) {
  std::vector<CellRun> runs;
  runs.push_back({2, 26, repeat(31, kBlock), 7, 1});
  // Case edges at columns 26 to 27 and 55 to 56 leave 28 to 54 for the shading, which is 27 cells.
  for (int row = 3; row <= 11; ++row) {
    runs.push_back({row, 26, repeat(2, kBlock), 7, 1});
    runs.push_back({row, 55, repeat(2, kBlock), 7, 1});
    runs.push_back({row, 28, repeat(27, '\xB0'), 7, 0});
  }
  runs.push_back({12, 26, repeat(31, kBlock), 7, 1});
  // Goes after the solid bar of row 12, or the bar would cover these marks.
  runs.push_back({12, 48, "\xFE \xFE \xFE", 0, 7});
  runs.push_back({13, 37, repeat(9, kBlock), 7, 1});
  runs.push_back({14, 32, repeat(19, kBlock), 7, 1});
  // Frame and interior are black on black, yet they still matter, because the comparison looks at
  // the code, foreground and background of every cell.
  runs.push_back({4, 30, "\xC9" + repeat(21, '\xCD') + "\xBB", 0, 0});
  for (int row = 5; row <= 9; ++row) {
    runs.push_back({row, 30, "\xBA" + repeat(21, '\0') + "\xBA", 0, 0});
    // Needs five monitor texts. A text of 19 characters fills columns 32 to 50, so columns 31 and
    // 51 keep the code 0 painted just before.
    runs.push_back({row, 32, monitor[row - 5], 15, 4});
  }
  runs.push_back({10, 30, "\xC8" + repeat(21, '\xCD') + "\xBC", 0, 0});
  runs.push_back({16, 16, "\xDA" + repeat(50, '\xC4') + "\xBF", 4, 7});
  for (int row = 17; row <= 21; ++row)
    runs.push_back({row, 16, "\xB3" + repeat(50, '\0') + "\xB3", 4, 7});
  runs.push_back({22, 16, "\xC0" + repeat(50, '\xC4') + "\xD9", 4, 7});
  runs.push_back({17, 18, repeat(4, kBlock), 4, 0});
  // Lands on the middle two of the four blocks at columns 18 to 21, leaving one block on either
  // side.
  runs.push_back({17, 19, "PC", 0, 4});
  runs.push_back({21, 18, repeat(34, '\xF0'), 0, 7});
  runs.push_back({17, 53, "\xDA" + repeat(11, '\xC4') + "\xBF", 15, 0});
  for (int row = 18; row <= 20; ++row)
    runs.push_back({row, 53, "\xB3" + repeat(11, '\0') + "\xB3", 15, 0});
  runs.push_back({21, 53, "\xC0" + repeat(11, '\xC4') + "\xD9", 15, 0});
  for (int row : {18, 20}) runs.push_back({row, 55, "\xCD\xCD\xCD\xCD\xED\xCD\xCD\xCD\xCD", 4, 0});
  // Foreground 18 is colour 2 with blinking on, and column 54 is the first cell inside the frame
  // that starts at column 53.
  runs.push_back({18, 54, "\xFE", 18, 0});
  runs.push_back({24, 36, "(SPACE BAR)", 7, 0});
  return runs;
}

ScreenCells onBlank(int foreground, int background, const std::vector<CellRun>& runs) {
  ScreenCells screen = blankScreen(foreground, background);
  paint(screen, runs);
  return screen;
}

// Uses kBlank19, so it has to stay below that constant: objects in one file are initialised in the
// order they are defined.
const std::vector<std::string> kTitleMonitor = {kBlank19, "  D A R   I V A V  ", kBlank19,
                                                "  P R E S E N T S  ", kBlank19};
const std::vector<std::string> kEndMonitor = {kBlank19, kBlank19, "   T H E   E N D   ", kBlank19,
                                              kBlank19};

ScreenCells titleAfterKey() {
  std::vector<CellRun> runs = computerPicture(kTitleMonitor);
  // Seven rows of 23 blocks cover the whole black frame, columns 30 to 52, before the two new
  // lines go on top.
  for (int row = 4; row <= 10; ++row) runs.push_back({row, 30, repeat(23, kBlock), 7, 7});
  runs.push_back({6, 32, "   PAWNS-PARADE   ", 0, 7});
  runs.push_back({8, 32, "  VERSION EGA 1.0  ", 4, 7});
  runs.push_back({24, 22, "(S = START NOW          I = INFORMATION)", 7, 0});
  return onBlank(7, 0, runs);
}

// A framed grey page: double-line window rows 4 to `bottom`, columns 6 to 75.
std::vector<CellRun> greyPage(int bottom) {
  std::vector<CellRun> runs;
  runs.push_back({4, 6, "\xC9" + repeat(68, '\xCD') + "\xBB", 0, 7});
  for (int row = 5; row < bottom; ++row)
    runs.push_back({row, 6, "\xBA" + repeat(68, '\0') + "\xBA", 0, 7});
  runs.push_back({bottom, 6, "\xC8" + repeat(68, '\xCD') + "\xBC", 0, 7});
  return runs;
}

ScreenCells sharingScreen() {
  std::vector<CellRun> runs = greyPage(22);
  // The runs of spaces are not redundant: they turn the window's code 0 into code 32 and set the
  // foreground that is compared too. Rows such as 7 and 16 get no run and stay code 0 inside the
  // frame.
  const std::vector<CellRun> text = {
      {6, 9, repeat(21, ' '), 4, 7},
      {8, 9, "   ", 0, 7},
      {9, 9, kBlank64, 0, 7},
      {10, 9, "                        A   C O P Y   O F                       ", 0, 7},
      {11, 9, kBlank64, 0, 7},
      {12, 9, "                     P A W N S - P A R A D E                    ", 0, 7},
      {13, 9, kBlank64, 0, 7},
      {14, 9, kBlank64, 0, 7},
      {15, 9, kBlank64, 0, 7},
      {17, 9, "                        T H A N K   Y O U                       ", 0, 7},
      {18, 9, kBlank64, 0, 7},
      {19, 9, "        F O R   Y O U R   A N T I C I P A T E D   H E L P       ", 0, 7},
      {21, 34, "(HIT SPACE BAR)", 4, 7},
  };
  runs.insert(runs.end(), text.begin(), text.end());
  return onBlank(7, 0, runs);
}

ScreenCells informationScreen() {
  // The frame ends at row 20, so the key hint at row 23 stands below it on the black surround.
  std::vector<CellRun> runs = greyPage(20);
  const std::vector<CellRun> text = {
      {6, 9, "        P A W N S - P A R A D E    I N F O R M A T I O N        ", 4, 7},
      {8, 9, " This game was designed for two, three, or four players.  Based ", 0, 7},
      {9, 9, " on the concept of strategy, you will find that PAWNS-PARADE is ", 0, 7},
      {10, 9, " a game that will provide countless hours of pure playing satis-", 0, 7},
      {11, 9, " faction. If there's only two players, and you desire more than ", 0, 7},
      {12, 9, " an average game, try this variation.... One opponent will play ", 0, 7},
      {13, 9, " with Players 1 & 2, and the second opponent with Players 3 & 4.", 0, 7},
      {14, 9, " The first one to get all of the Game Playing Pieces, of either ", 0, 7},
      {15, 9, " of their Players to the Home Position, will win the game. This ", 0, 7},
      {16, 9, " game provides you with a Pass Option on the Selection Menu. Be ", 0, 7},
      {17, 9, " careful not to utilize this Option too often.  If you have not ", 0, 7},
      {18, 9, " yet reviewed the Electonic Documentation, please do so.  Enjoy ", 0, 7},
      {23, 33, "(HIT SPACE BAR)", 7, 0},
  };
  runs.insert(runs.end(), text.begin(), text.end());
  return onBlank(0, 0, runs);
}

// Runs `screen` until it waits for a key that is not there.
void untilItWaits(const std::function<void()>& screen) {
  try {
    screen();
    // FAIL and ASSERT_EQ leave only this helper, so the calling test carries on with its own
    // checks.
    FAIL() << "the screen did not wait for a key";
  } catch (const ProgramStop& stop) {
    ASSERT_EQ(stop.kind, ProgramStop::Kind::NoKeyQueued);
  }
}

::testing::AssertionResult endsTheProgram(const std::function<void()>& screen) {
  try {
    screen();
  } catch (const ProgramStop& stop) {
    if (stop.kind == ProgramStop::Kind::End) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stopped, but not by ending the program";
  }
  return ::testing::AssertionFailure() << "returned";
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    tc.attachHere();
    // Sound off: the screens' tone sounds all the same.
    record().soundOff = -1;
  }
  // The tones played so far, as (frequency, ticks).
  std::vector<std::pair<double, double>> tones() const {
    std::vector<std::pair<double, double>> out;
    for (const ToneEvent& tone : tc.tones())
      out.push_back({tone.frequency_hz, tone.duration_ticks});
    return out;
  }
  void enterTitleScreen() {
    // Queued before the call: without a key the screen would throw instead of returning.
    tc.pressKeys(" ");
    showTitleScreen();
  }
  TestConsole tc;
};

const std::vector<std::pair<double, double>> kScreenTone = {{850, 1}};

TEST_F(Screens, TitleShowsTheComputerUntilAKeyWithoutTone) {
  untilItWaits(showTitleScreen);
  EXPECT_TRUE(showsScreen(tc, onBlank(7, 0, computerPicture(kTitleMonitor))));
  EXPECT_TRUE(tones().empty());
}

TEST_F(Screens, TitleAfterItsKeyShowsNameVersionAndChoiceThenBeeps) {
  enterTitleScreen();
  EXPECT_TRUE(showsScreen(tc, titleAfterKey()));
  EXPECT_EQ(tones(), kScreenTone);
}

TEST_F(Screens, SharingScreenAfterTheTitle) {
  enterTitleScreen();
  // Drops the title's own tone, so the single tone expected below must come from the sharing
  // screen.
  tc.clearTones();
  untilItWaits(showSharingScreen);
  EXPECT_TRUE(showsScreen(tc, sharingScreen()));
  EXPECT_EQ(tones(), kScreenTone);
}

TEST_F(Screens, InformationScreenAfterTheSharingScreen) {
  enterTitleScreen();
  tc.pressKeys(" ");
  showSharingScreen();
  tc.clearTones();
  untilItWaits(showInformationScreen);
  EXPECT_TRUE(showsScreen(tc, informationScreen()));
  EXPECT_EQ(tones(), kScreenTone);
}

TEST_F(Screens, EndScreenShowsTheComputerWithoutTone) {
  untilItWaits(showEndScreen);
  EXPECT_TRUE(showsScreen(tc, onBlank(7, 0, computerPicture(kEndMonitor))));
  EXPECT_TRUE(tones().empty());
}

TEST_F(Screens, EndScreenFromTheGraphicsBoardSwitchesToTextMode) {
  setScreenMode(ScreenMode::Graphics);
  // Leaves pixels on the graphics screen first, so the test starts from a board that is not empty.
  fillBox(0, 0, 639, 199, 2);
  untilItWaits(showEndScreen);
  EXPECT_TRUE(showsScreen(tc, onBlank(7, 0, computerPicture(kEndMonitor))));
}

TEST_F(Screens, EndScreenTurnsBlueAndEndsTheProgram) {
  tc.pressKeys("x");
  EXPECT_TRUE(endsTheProgram(showEndScreen));
  EXPECT_TRUE(showsScreen(tc, blankScreen(7, 1)));
}

// Each wait takes exactly one key, whatever it is, and leaves the next one
// for the caller.
TEST_F(Screens, AnyKeyEndsEachWait) {
  const std::function<void()> screens[] = {showTitleScreen, showSharingScreen,
                                           showInformationScreen};
  // Space, a letter, Escape, Enter and a key without a character: with three screens that makes 15
  // rounds.
  const std::function<void()> keys[] = {[&] { tc.pressKeys(" "); }, [&] { tc.pressKeys("q"); },
                                        [&] { tc.pressEscape(); }, [&] { tc.pressEnter(); },
                                        [&] { tc.pressNonCharacterKey(); }};
  for (const auto& screen : screens) {
    for (const auto& press : keys) {
      press();
      // The second key shows how much a screen takes: had it read two keys, or none, the waitKey
      // below would not give S.
      tc.pressKeys("S");
      screen();
      // Also empties the queue, so the next round starts without leftovers.
      EXPECT_EQ(waitKey(), "S");
    }
  }
  // Kept apart from the loop above because showEndScreen throws instead of returning to its
  // caller.
  for (const auto& press : keys) {
    press();
    EXPECT_TRUE(endsTheProgram(showEndScreen));
  }
}

}  // namespace
}  // namespace pp
