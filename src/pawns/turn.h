// One player's turn in the main program: the turn box, the dice, the choice.
#pragma once

#include <string_view>

namespace pp {

enum class TurnOutcome {
  PieceChosen,  // chosenPiece is "A" to "D": the move program of currentPlayer follows
  NoHandOver,   // a pass, or no move possible: the next turn follows at once
};

TurnOutcome playTurn();

// The column that centres a name in the panel's columns 3 to 20; an odd
// length counts as one more.
int nameColumn(std::string_view name);

}  // namespace pp
