// How good a board is for one player: its chance to bring its pieces home
// first, from the turns each side still needs and the turns its pieces on
// the ring stand to lose to the next throws.
#pragma once

#include <array>

#include "shared/move_rules.h"

namespace pp::computer {

// What the strong player's evaluation weighs, tuned by self-play against
// simple players.
struct Weights {
  // How often a player that can send a piece back with its throw does so,
  // when it could also move another piece; with one piece to move it must.
  double capture_chance;
  // How much of an own chance to send a piece back, at the next turn,
  // counts: the other moves first and may take it away.
  double threat;
  // The chance per turn and other player that a piece waiting on the ring
  // is sent back, while the pieces ahead of it are brought home first.
  double exposure;
  // The spread of a race's outcome, in turns, per square root of the turns
  // both sides still need.
  double spread;
  // Whether the chance is weighed over each capture the others' next throws
  // can make, or taken at the turns those captures cost on average.
  bool each_capture;
  // A wait costs a whole turn only when no other piece can use the roll: by
  // the pieces not yet home.
  std::array<double, rules::kLetters + 1> wait;
};

// By the number of players, 2 to 4.
const Weights& weightsFor(int player_count);

// The turns `player` still needs to bring all its pieces home, as expected
// from where they stand; 0 once they are all home.
double turnsToGo(const rules::Board& board, int player, const Weights& weights);

// What `victim` stands to lose when `mover` throws next, by the throw: the
// chance that `mover` sends back the piece of `victim` worth most that it
// could, and the turns that piece is worth.
struct Loss {
  double chance;
  double turns;
};
using Losses = std::array<Loss, rules::kHighestDice + 1>;
Losses lossesTo(const rules::Board& board, int victim, int mover, const Weights& weights);

// The turns `victim` expects to lose when `mover` throws next: the sum of
// its losses by their chances.
double danger(const rules::Board& board, int victim, int mover, const Weights& weights);

// Larger is better for `player`: its chance, 0 to 1, to bring all its
// pieces home before each of the others, from the turns each needs with
// what it stands to lose before `player`'s next throw; 1 or 0 once decided.
double evaluate(const rules::Board& board, int player, int player_count, const Weights& weights);
double evaluate(const rules::Board& board, int player, int player_count);

}  // namespace pp::computer
