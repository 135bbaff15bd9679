// Choices the move program refuses: the refusal, the piece choice asked
// again, and the move of the piece chosen then.
#include <gtest/gtest.h>

#include "hopper_run.h"
#include "shared/colours.h"

namespace pp::test {
namespace {

using State = TestConsole::State;

// One line of the refusal as it must stand on the panel. The texts are 18 characters wide with
// their blanks, so comparing them also shows that nothing older is left beside the words.
struct RefusalLine {
  int row;
  int colour;
  const char* text;
};

constexpr RefusalLine kRefusal[] = {
    {14, 13, " YOU CAN NOT MOVE "}, {16, 13, "  TO THAT SQUARE  "}, {18, 9, "   CHECK IT OUT   "},
    {20, 9, " AND THEN HIT THE "},  {22, 9, "     SPACEBAR     "},
};

// Used after every refusal, the first and any later one, so each must look the same. It checks
// what is on the screen and neither presses a key nor runs the program.
void expectRefusalShown(const HopperRun& run) {
  for (const auto& [row, colour, text] : kRefusal) {
    EXPECT_EQ(run.panelText(row, 3, 18), text) << "row " << row;
    // The colour is read at the first character that is not a blank. For the SPACEBAR line that is
    // index 5, so column 8.
    const int first_letter = 3 + static_cast<int>(std::string(text).find_first_not_of(' '));
    EXPECT_EQ(run.foregroundAt(row, first_letter), colour) << "row " << row;
  }
}

// With sound off the expected list is empty, so one comparison checks for the right tones in one
// case and for silence in the other.
std::vector<Tone> when(bool sound, const std::vector<Tone>& tones) {
  return sound ? tones : std::vector<Tone>{};
}

// A board on which the first piece can't move, and a second choice that can.
struct RefusalCase {
  const char* name;
  int player;
  std::vector<Piece> pieces;  // the refused piece first
  int dice;
  // Its position is the target, not the start: with B at 10 and a dice value of 5 it says 15. A
  // piece missing from the list above starts at 0, so its target is the dice value itself.
  Piece rechosen;  // where the piece chosen next ends
};

// A target is refused when an own piece has that position (10 + 7 = 17) or when it lies past 49
// (45 + 5 = 50). The last five rows need more than equal numbers: the two positions add up to 50,
// as 48 and 2 do, and name one lane or entry square. The rule works one way only, since entering
// at 5 beside an own piece at 45 is a legal move.
const RefusalCase kRefusals[] = {
    {"onto an own piece", 1, {{1, 'A', 10}, {1, 'B', 17}}, 7, {1, 'C', 7}},
    {"past the last lane square", 2, {{2, 'A', 45}, {2, 'B', 10}}, 5, {2, 'B', 15}},
    {"out of a home slot", 3, {{3, 'A', 50}}, 2, {3, 'B', 2}},
    {"to 49 with an own piece at 1", 4, {{4, 'A', 37}, {4, 'B', 1}}, 12, {4, 'C', 12}},
    {"to 48 with an own piece at 2", 1, {{1, 'A', 40}, {1, 'B', 2}}, 8, {1, 'C', 8}},
    {"to 47 with an own piece at 3", 2, {{2, 'A', 44}, {2, 'B', 3}}, 3, {2, 'B', 6}},
    {"to 46 with an own piece at 4", 3, {{3, 'A', 42}, {3, 'B', 4}}, 4, {3, 'B', 8}},
    {"to 45 with an own piece at 5", 4, {{4, 'A', 33}, {4, 'B', 5}}, 12, {4, 'B', 17}},
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, RefusesAndMovesThePieceChosenNext) {
  const RefusalCase& c = GetParam();
  const Piece refused = c.pieces.front();
  HopperRun run(c.player, c.dice, std::string(1, refused.letter));
  run.placeAll(c.pieces);

  // Waiting for a key instead of having ended is the first sign of a refusal; a legal move runs
  // through to the end without input.
  ASSERT_EQ(run.start(), State::WaitingForKey);
  expectRefusalShown(run);
  // Still 0 while the dialogue is open. It turns to -1 once the program hands back, which is
  // checked at the end.
  EXPECT_EQ(run.console().record().returnFlag, 0);
  EXPECT_TRUE(run.showsPiece(refused));

  // Two separate inputs: a single key leaves the refusal, then the piece choice takes a whole line
  // with Enter.
  ASSERT_EQ(run.press(" "), State::WaitingForKey);
  ASSERT_EQ(run.answer(std::string(1, c.rechosen.letter)), State::Ended);

  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  EXPECT_EQ(run.position(refused.player, refused.letter), refused.position);
  EXPECT_EQ(run.position(c.rechosen.player, c.rechosen.letter), c.rechosen.position);
  EXPECT_TRUE(run.showsPiece(refused));
  EXPECT_TRUE(run.showsPiece(c.rechosen));
  EXPECT_EQ(run.console().record().returnFlag, -1);
  // After a dialogue the panel is left cleared to colour 0, unlike after a plain move, which
  // doesn't touch it.
  EXPECT_TRUE(run.panelIsAll(0));
}

INSTANTIATE_TEST_SUITE_P(Hopper, Refusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return testName(info.param.name); });

// A player, a dice value and a sound setting, with the line that names the number of spaces; its
// blanks differ between one and two digits.
struct DialogueCase {
  const char* name;
  int player;
  int dice;
  bool sound;
  const char* move_line;
};

const DialogueCase kDialogues[] = {
    {"player 3 with sound", 3, 7, true, "  MOVE 7 SPACES"},
    {"player 1 without sound", 1, 12, false, " MOVE  12 SPACES"},
};

void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << c.name;
}

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, ShowsTheRefusalThenAsksUntilOneOfTheLetters) {
  const DialogueCase& c = GetParam();
  const int player_colour = playerColour(c.player);
  const int text_colour = textColour(c.player);
  HopperRun run(c.player, c.dice, "A", !c.sound);
  // B stands exactly the dice value ahead of A, at 17 or at 22, so the choice of A made in the
  // record is refused in both cases.
  run.placeAll({{c.player, 'A', 10}, {c.player, 'B', 10 + c.dice}});

  ASSERT_EQ(run.start(), State::WaitingForKey);
  expectRefusalShown(run);
  EXPECT_EQ(run.tones(), when(c.sound, kWarningTones));
  // Tones pile up in the console, so they are cleared after each check to let the next one see its
  // own step alone.
  run.console().clearTones();

  // Any key ends the wait, one that is no character too.
  run.console().pressNonCharacterKey();
  ASSERT_EQ(run.console().runUntilIdle(), State::WaitingForKey);
  EXPECT_EQ(run.panelText(14, 4, 17), " SELECT PIECE TO ");
  EXPECT_EQ(run.foregroundAt(14, 5), text_colour);
  // Nothing of the refusal is left around the move line.
  EXPECT_EQ(run.panelText(16, 3, 18), (" " + std::string(c.move_line) + "   ").substr(0, 18));
  EXPECT_EQ(run.panelText(22, 4, 17), "  ENTER A-D:     ");
  EXPECT_EQ(run.foregroundAt(22, 6), text_colour);
  // The panel shows the letters to choose from as pieces in the player's colour; the first and the
  // last of them are checked.
  EXPECT_TRUE(run.showsPieceAt({65, 139}, player_colour, 'A'));
  EXPECT_TRUE(run.showsPieceAt({137, 155}, player_colour, 'D'));
  EXPECT_EQ(run.tones(), when(c.sound, {kPromptBeep}));
  run.console().clearTones();

  // Two letters, nothing, a letter past D and a digit. Each brings the warning, and the prompt
  // stays open for another try. An empty line counts as wrong here too.
  for (const char* wrong : {"XY", "", "E", "1"}) {
    ASSERT_EQ(run.answer(wrong), State::WaitingForKey) << '"' << wrong << '"';
    EXPECT_EQ(run.tones(), when(c.sound, kWarningTones)) << '"' << wrong << '"';
    // The prompt text fills columns 4 to 16, so a typed answer begins at 17 and must be wiped from
    // there before the next try.
    EXPECT_EQ(run.panelText(22, 17, 4), "    ") << '"' << wrong << '"';
    EXPECT_EQ(run.panelText(22, 4, 13), "  ENTER A-D: ");
    EXPECT_EQ(run.panelText(14, 4, 17), " SELECT PIECE TO ");
    run.console().clearTones();
  }
  // A typed answer shows in the player colour.
  run.console().pressKeys("c");
  // Only the letter has been typed so far. Without Enter the program must still be waiting, which
  // gives the test a moment to see the letter on the screen.
  ASSERT_EQ(run.console().runUntilIdle(), State::WaitingForKey);
  EXPECT_EQ(run.panelText(22, 17, 1), "c");
  EXPECT_EQ(run.foregroundAt(22, 17), player_colour);

  run.console().pressEnter();
  ASSERT_EQ(run.console().runUntilIdle(), State::Ended);
  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  // The typed c is stored in upper case.
  EXPECT_TRUE(run.console().record().chosenPiece == "C");
  EXPECT_EQ(run.position(c.player, 'C'), c.dice);
  EXPECT_TRUE(run.showsPiece({c.player, 'C', c.dice}));
  EXPECT_TRUE(run.showsPiece({c.player, 'A', 10}));
  EXPECT_TRUE(run.panelIsAll(0));
  // Cleared after the last wrong answer, so this says that an accepted answer and its move make no
  // sound.
  EXPECT_TRUE(run.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Hopper, Dialogue, testing::ValuesIn(kDialogues),
                         [](const auto& info) { return testName(info.param.name); });

TEST(Hopper, AsksAgainWhileThePieceChosenAgainCannotMoveEither) {
  HopperRun run(2, 7, "A");
  // A is blocked by B at 10 + 7 = 17 and B by C at 17 + 7 = 24. D is still at the start and free
  // to go to 7, so two refusals come before the move.
  run.placeAll({{2, 'A', 10}, {2, 'B', 17}, {2, 'C', 24}});
  ASSERT_EQ(run.start(), State::WaitingForKey);
  ASSERT_EQ(run.press("x"), State::WaitingForKey);
  ASSERT_EQ(run.answer("B"), State::WaitingForKey);
  expectRefusalShown(run);
  ASSERT_EQ(run.press("x"), State::WaitingForKey);
  ASSERT_EQ(run.answer("d"), State::Ended);
  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  EXPECT_EQ(run.position(2, 'B'), 17);
  EXPECT_EQ(run.position(2, 'D'), 7);
  EXPECT_TRUE(run.showsPiece({2, 'D', 7}));
}

// The parameter is the piece choice as the record holds it when the program starts, not something
// typed at the prompt.
class UnknownLetter : public testing::TestWithParam<const char*> {};

TEST_P(UnknownLetter, IsRefusedLikeAPieceThatCannotMove) {
  // No pieces are placed, so all of them wait at their starts and nothing but the letter can cause
  // the refusal. B then goes from 0 to 6.
  HopperRun run(4, 6, GetParam());
  ASSERT_EQ(run.start(), State::WaitingForKey);
  expectRefusalShown(run);
  ASSERT_EQ(run.press(" "), State::WaitingForKey);
  ASSERT_EQ(run.answer("B"), State::Ended);
  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  EXPECT_EQ(run.position(4, 'B'), 6);
  EXPECT_TRUE(run.showsPiece({4, 'B', 6}));
}

// A lower case a in the record is refused although the prompt accepts lower case, and AB is not
// cut down to its first letter.
INSTANTIATE_TEST_SUITE_P(Hopper, UnknownLetter, testing::Values("E", "", "AB", "a", "P"));

// A board on which no piece of the player has a legal move, so asking for another choice could
// never end.
struct StuckCase {
  const char* name;
  int player;
  std::vector<Piece> pieces;
  int dice;
  const char* chosen;
};

// In the first row each piece is blocked by the next, 2 + 12 = 14 and so on, and the last would
// reach 38 + 12 = 50, past 49. In the second, 30 + 10 meets the piece at 40, 40 + 10 is too far,
// and the other two are home.
const StuckCase kStuck[] = {
    {"every target an own piece or too far",
     1,
     {{1, 'A', 2}, {1, 'B', 14}, {1, 'C', 26}, {1, 'D', 38}},
     12,
     "A"},
    {"two pieces home and the others blocked",
     4,
     {{4, 'A', 30}, {4, 'B', 40}, {4, 'C', 50}, {4, 'D', 51}},
     10,
     "B"},
    {"an unknown letter and nothing to move",
     2,
     {{2, 'A', 2}, {2, 'B', 14}, {2, 'C', 26}, {2, 'D', 38}},
     12,
     "Z"},
    {"a dice value no shake gives", 3, {{3, 'A', 0}, {3, 'B', 7}}, 0, "A"},
};

void PrintTo(const StuckCase& c, std::ostream* os) {
  *os << c.name;
}

class Stuck : public testing::TestWithParam<StuckCase> {};

TEST_P(Stuck, ShowsTheRefusalOnceAndHandsBackWithoutMoving) {
  const StuckCase& c = GetParam();
  HopperRun run(c.player, c.dice, c.chosen);
  run.placeAll(c.pieces);
  // The row for player 4 is the one with pieces in home slots, two of them, so the count has to be
  // set to match.
  if (c.player == 4) run.setPiecesHome(2);

  ASSERT_EQ(run.start(), State::WaitingForKey);
  expectRefusalShown(run);
  EXPECT_EQ(run.tones(), kWarningTones);
  // One key ends the whole run: the piece choice must not be asked when no answer could help.
  ASSERT_EQ(run.press(" "), State::Ended);

  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  const GameRecord& game = run.console().record();
  EXPECT_EQ(game.returnFlag, -1);
  EXPECT_EQ(game.captureFlag, 0);
  EXPECT_EQ(game.winnerCode, 0);
  EXPECT_EQ(game.piecesHome[c.player - 1], c.player == 4 ? 2 : 0);
  for (const Piece& piece : c.pieces) {
    EXPECT_EQ(run.position(piece.player, piece.letter), piece.position) << piece.letter;
    EXPECT_TRUE(run.showsPiece(piece)) << piece.letter;
  }
  EXPECT_TRUE(run.panelIsAll(0));
  // The tones were not cleared after the first check, so an equal list shows that neither a second
  // warning nor the prompt beep followed.
  EXPECT_EQ(run.tones(), kWarningTones) << "one refusal only";
}

INSTANTIATE_TEST_SUITE_P(Hopper, Stuck, testing::ValuesIn(kStuck),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
}  // namespace pp::test
