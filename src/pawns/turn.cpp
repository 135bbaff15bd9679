// One turn of the main program: the turn box, the dice and the piece choice.
#include "pawns/turn.h"

#include <string>

#include "pawns/computer_turn.h"
#include "pawns/dice.h"
#include "pawns/move_check.h"
#include "pawns/screens.h"
#include "pawns/settings.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/piece.h"
#include "shared/text.h"

namespace pp {
namespace {

// Plays one turn in the 18-column panel and keeps its results in the game record. playTurn moves
// the record on to the next player, waits for the shake, stores the dice total, then either
// reports that no move exists or reads a piece letter into chosenPiece. showTurnBox takes the name
// from currentPlayer, so nextPlayer has to run first.
constexpr int kPanelWidth = 18;
constexpr int kPanelFirstColumn = 3;
constexpr int kAnswerRow = 22;
constexpr int kAnswerColumn = 17;

// turnIndex counts from 0, and its raised value serves as the player number from 1. With three
// players, index 2 becomes player 3; playTurn then sets the index back to 0, so player 1 follows.
void nextPlayer() {
  GameRecord& game = record();
  game.turnIndex = static_cast<std::int16_t>(game.turnIndex + 1);
  game.currentPlayer = game.turnIndex;
}

void showTurnBox(int player_colour, int text_colour) {
  const std::string name = upperCased(record().playerName[record().currentPlayer - 1].str());
  printAt(14, nameColumn(name), player_colour, name);
  printAt(16, 3, text_colour, "  READY TO PLAY  ");
  printAt(18, 3, text_colour, " PRESS SPACE BAR ");
  printAt(20, 3, text_colour, "  TO SHAKE DICE  ");
  printAt(22, 3, text_colour, "                 ");
  printAt(23, 3, text_colour, "  (           )  ");
  // Fills the 11 blanks between the brackets, columns 6 to 16; printed before the bracket line, it
  // would be wiped.
  printAt(23, 6, player_colour, "ESC TO QUIT");
}

void waitForShake(computer::Seat seat) {
  const bool escape =
      seat == computer::Seat::Person ? waitKey() == "\x1b" : escapeAtComputerTurnBox();
  if (escape) showEndScreen();
}

void shakeNewDice() {
  // Removes the dice of the previous shake.
  fillBox(377, 90, 455, 108, 0);
  const DiceRoll roll = shakeDice(diceSpeed().first_wait_passes, diceSpeed().second_wait_passes);
  record().diceValue = static_cast<std::int16_t>(roll.first + roll.second);
}

void showNoMove(computer::Seat seat) {
  printAt(15, 3, Red, "   YOU CAN NOT   ");
  printAt(17, 3, Red, "   MAKE A MOVE   ");
  printAt(20, 3, LightGrey, " PRESS SPACE BAR ");
  printAt(22, 3, LightGrey, "   TO CONTINUE   ");
  errorTone();
  if (seat != computer::Seat::Person) pressKeyForComputer();
  waitKey();
  clearPanel();
}

void showChoicePrompt(int player_colour, int text_colour) {
  printAt(kAnswerRow, 4, text_colour, " A - D or P      ");
  printAt(kAnswerRow, 7, player_colour, "-");
  printAt(kAnswerRow, 11, player_colour, "or");
}

bool isPieceLetter(const RecordText& entry) {
  return entry == "A" || entry == "B" || entry == "C" || entry == "D";
}

// chosenPiece is written in place, so a refused entry or a "P" lands in the record too. The whole
// entry must match: "b" is raised to "B" and taken, "AB" is refused.
TurnOutcome askPieceChoice(int player_colour) {
  RecordText& choice = record().chosenPiece;
  for (;;) {
    locate(kAnswerRow, kAnswerColumn);
    setColor(player_colour, Black);
    choice.assign(inputLine(maxCharsFrom(kAnswerColumn)));
    choice.assign(upperCased(choice.str()));
    if (isPieceLetter(choice)) {
      clearPanel();
      return TurnOutcome::PieceChosen;
    }
    if (choice == "P") {
      clearPanel();
      return TurnOutcome::NoHandOver;
    }
    errorTone();
    printAt(kAnswerRow, kAnswerColumn, player_colour, "    ");
  }
}

}  // namespace

// A name of 5 characters counts as 6 and starts at (18 - 6) / 2 + 3 = 9. Beyond 18 characters the
// start falls left of column 3: 20 gives 2.
int nameColumn(std::string_view name) {
  int length = static_cast<int>(name.size());
  if (length % 2 == 1) ++length;
  return (kPanelWidth - length) / 2 + kPanelFirstColumn;
}

TurnOutcome playTurn() {
  GameRecord& game = record();
  // Must be read before nextPlayer changes currentPlayer, as dropKeysOfTheLastTurn needs the last
  // turn's seat beside the new one.
  const computer::Seat previous = currentSeat();
  nextPlayer();
  const int player_colour = playerColour(game.currentPlayer);
  const int text_colour = textColour(game.currentPlayer);
  const computer::Seat seat = currentSeat();
  showTurnBox(player_colour, text_colour);
  dropKeysOfTheLastTurn(previous, seat);
  promptBeep();
  // Also ends a rotation that a damaged record left beyond the player count.
  if (game.turnIndex >= game.playerCount) game.turnIndex = 0;

  waitForShake(seat);
  clearPanel();
  shakeNewDice();
  if (!checkMoveAvailable()) {
    showNoMove(seat);
    return TurnOutcome::NoHandOver;
  }
  showPieceChoice(game.diceValue, player_colour, text_colour);
  showChoicePrompt(player_colour, text_colour);
  // Has to come before askPieceChoice, which blocks until a line is entered.
  if (seat != computer::Seat::Person) typeComputerChoice(seat);
  return askPieceChoice(player_colour);
}

}  // namespace pp
