// The landing square of an accepted move: a piece of another player standing
// there goes back to its start spot.
#pragma once

#include "hopper/players.h"

namespace pp::inline HOPPER_NAMESPACE {

// Works from chosenPiece, diceValue and the positions before the move;
// changes nothing of the moving piece.
void resolveLanding();

}  // namespace pp::inline HOPPER_NAMESPACE
