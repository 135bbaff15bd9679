// One move of the own player's piece, from the hand-over to the move program
// to the hand-over back to the main program.
#pragma once

#include "hopper/players.h"

namespace pp::inline HOPPER_NAMESPACE {

void runHopper();

}  // namespace pp::inline HOPPER_NAMESPACE
