// The move program's check of the chosen piece, and its prompt for another.
#include "hopper/choice.h"

#include <string>

#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/move_rules.h"
#include "shared/panel.h"
#include "shared/piece.h"
#include "shared/text.h"

namespace pp::inline HOPPER_NAMESPACE {
namespace {

struct PanelLine {
  int row;
  int colour;
  const char* text;
};

constexpr PanelLine kRefusal[] = {
    {14, 13, " YOU CAN NOT MOVE "}, {16, 13, "  TO THAT SQUARE  "}, {18, 9, "   CHECK IT OUT   "},
    {20, 9, " AND THEN HIT THE "},  {22, 9, "     SPACEBAR     "},
};
constexpr int kRefusalColumn = 3;

constexpr int kPromptRow = 22;
constexpr int kAnswerColumn = 17;

bool anyPieceCanMove() {
  for (int letter = 0; letter < kLetters; ++letter) {
    if (canMove(letter)) return true;
  }
  return false;
}

// Picks the dialogue's colours only; the move itself is judged for `kOwnPlayer`. A `currentPlayer`
// outside 1 to 4, such as 0, falls back to the own player.
int dialoguePlayer() {
  const int player = record().currentPlayer;
  return player >= 1 && player <= kPlayerCount ? player : kOwnPlayer;
}

void showRefusal() {
  clearPanel();
  for (const PanelLine& line : kRefusal) printAt(line.row, kRefusalColumn, line.colour, line.text);
  errorTone();
  waitKey();
  clearPanel();
}

// Stores each answer in the record before testing it, and returns only on a single letter A to D:
// "b" is raised to "B" and passes, while an empty line or "AB" beeps and is asked again. Whether
// that piece can move is not tested here.
void readChoice(int player_colour) {
  GameRecord& game = record();
  for (;;) {
    locate(kPromptRow, kAnswerColumn);
    setColor(player_colour, Black);
    game.chosenPiece.assign(upperCased(inputLine(maxCharsFrom(kAnswerColumn))));
    if (chosenLetter(game.chosenPiece.str()) >= 0) return;
    errorTone();
    printAt(kPromptRow, kAnswerColumn, player_colour, "    ");
  }
}

}  // namespace

bool canMove(int letter) {
  return !rules::refused(rules::boardOf(record()), kOwnPlayer, letter, record().diceValue);
}

// Reads the letter from the record afresh on each round, because `askAgain` leaves the new choice
// there. The test for -1 comes before `canMove`, which needs a letter from 0 to 3.
bool checkChoice() {
  for (;;) {
    const int letter = chosenLetter(record().chosenPiece.str());
    if (letter >= 0 && canMove(letter)) return true;
    // With no piece to choose the dialogue would never end.
    if (!anyPieceCanMove()) {
      showRefusal();
      return false;
    }
    askAgain();
  }
}

void askAgain() {
  // Comes first because it clears the panel when its key is pressed, which would wipe a prompt
  // already drawn.
  showRefusal();
  const int player = dialoguePlayer();
  const int player_colour = playerColour(player);
  const int text_colour = textColour(player);
  showPieceChoice(record().diceValue, player_colour, text_colour);
  locate(kPromptRow, 4);
  setColor(text_colour, Black);
  printText("  ENTER A-D:     ");
  promptBeep();
  readChoice(player_colour);
  clearPanel();
}

}  // namespace pp::inline HOPPER_NAMESPACE
