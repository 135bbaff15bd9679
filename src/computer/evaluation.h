// How good a board is for one player: the turns each side still needs.
#pragma once

#include "shared/move_rules.h"

namespace pp::computer {

inline constexpr double kWon = 1000.0;

// The turns `player` still needs to bring all its pieces home, as expected
// from where they stand; 0 once they are all home.
double turnsToGo(const rules::Board& board, int player);

// Larger is better for `player`: its own turns to go against those of the
// other players of a game of `player_count`; kWon and -kWon once decided.
double evaluate(const rules::Board& board, int player, int player_count);

}  // namespace pp::computer
