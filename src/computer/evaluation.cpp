// Counting the turns each side still needs to bring its pieces home.
#include "computer/evaluation.h"

#include <algorithm>
#include <array>

namespace pp::computer {
namespace {

using namespace rules;

constexpr int kPositions = kLastHomeSlot + 1;

// A piece alone on its path: the moves it still needs, and the turns it
// waits for a sum that does not overshoot.
struct PieceCost {
  std::array<double, kPositions> moves{};
  std::array<double, kPositions> waits{};
};

PieceCost pieceCost() {
  PieceCost cost;
  for (int p = kEntryAfterLap; p >= 0; --p) {
    double fits = 0, moves = 0, waits = 0;
    for (int d = kLowestDice; d <= kHighestDice; ++d) {
      const int target = p + d;
      if (target > kLastLaneSquareIn) continue;
      fits += kDiceChance[d];
      if (target <= kEntryAfterLap) {
        moves += kDiceChance[d] * cost.moves[target];
        waits += kDiceChance[d] * cost.waits[target];
      }
    }
    cost.moves[p] = 1 + moves / fits;
    cost.waits[p] = (1 - fits) / fits + waits / fits;
  }
  return cost;
}

const PieceCost& costTable() {
  static const PieceCost table = pieceCost();
  return table;
}

// A wait costs a whole turn only when no other piece can use the roll.
constexpr double kWaitWeight[kLetters + 1] = {0, 1.0, 0.7, 0.5, 0.4};

// How much the leading opponent counts against the average of them all.
constexpr double kLeaderWeight = 0.5;

}  // namespace

double turnsToGo(const Board& board, int player) {
  const PieceCost& cost = costTable();
  const int left = kLetters - std::clamp<int>(board.home[player - 1], 0, kLetters);
  double turns = 0;
  for (int letter = 0; letter < kLetters; ++letter) {
    const int p = board.position[pieceIndex(player, letter)];
    if (p < 0 || p > kEntryAfterLap) continue;
    turns += cost.moves[p] + kWaitWeight[left] * cost.waits[p];
  }
  return turns;
}

double evaluate(const Board& board, int player, int player_count) {
  if (board.winner_code != 0) return board.winner_code == winnerCodeOf(player) ? kWon : -kWon;
  double leader = 1e9, sum = 0;
  for (int other = 1; other <= player_count; ++other) {
    if (other == player) continue;
    const double turns = turnsToGo(board, other);
    leader = std::min(leader, turns);
    sum += turns;
  }
  const double others = kLeaderWeight * leader + (1 - kLeaderWeight) * sum / (player_count - 1);
  return others - turnsToGo(board, player);
}

}  // namespace pp::computer
