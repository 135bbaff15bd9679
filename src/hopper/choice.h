// Checking the chosen piece's move and asking for another piece.
#pragma once

#include "hopper/players.h"

namespace pp::inline HOPPER_NAMESPACE {

// Whether the own piece `letter` (0 to 3) can move diceValue squares.
bool canMove(int letter);

// Returns true once chosenPiece names a piece that can make the move,
// asking again while it cannot. When none of the four can, the refusal is
// shown once and it returns false.
bool checkChoice();

// The refusal and a new choice; chosenPiece then holds "A" to "D".
void askAgain();

}  // namespace pp::inline HOPPER_NAMESPACE
