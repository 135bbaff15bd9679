// Counting the turns each side still needs and what its pieces on the ring
// risk before its next throw.
#include "computer/evaluation.h"

#include <algorithm>
#include <cmath>

namespace pp::computer {
namespace {

using namespace rules;

constexpr int kPositions = kLastHomeSlot + 1;

// Tuned on seeds of their own: a chance to send a piece back is worth
// nothing to plan for while two more players move first; in a game of two
// the other's reply is played out, captures and all, so its captures count
// at their average.
constexpr Weights kWeights[] = {
    {1.0, 0.5, 0.03, 1.0, false, {0, 1.0, 0.7, 0.5, 0.4}},
    {1.0, 0.0, 0.03, 1.4, true, {0, 1.0, 0.7, 0.5, 0.4}},
    {1.0, 0.0, 0.03, 1.4, true, {0, 1.0, 0.7, 0.5, 0.4}},
};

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

int piecesLeft(const Board& board, int player) {
  return kLetters - std::clamp<int>(board.home[player - 1], 0, kLetters);
}

// The turns one piece at `position` still needs; 0 at home.
double pieceTurns(int position, int left, const Weights& weights) {
  if (position < 0 || position > kEntryAfterLap) return 0;
  const PieceCost& cost = costTable();
  return cost.moves[position] + weights.wait[left] * cost.waits[position];
}

// The turns a piece loses when it is sent back to the start area.
double worthOf(const Board& board, int player, int letter, const Weights& weights) {
  const int left = piecesLeft(board, player);
  return pieceTurns(kStartArea, left, weights) -
         pieceTurns(board.position[pieceIndex(player, letter)], left, weights);
}

// The turns the pieces on the ring expect to lose while they wait for those
// further along: a piece in the start area waits at no risk.
double waitingRisk(const Board& board, int player, int opponents, const Weights& weights) {
  // Furthest along first, the pieces off the ring last.
  auto along = [&board, player](int letter) {
    const int position = board.position[pieceIndex(player, letter)];
    return onRing(position) ? position : -1;
  };
  std::array<int, kLetters> ring{0, 1, 2, 3};
  std::sort(ring.begin(), ring.end(), [&](int a, int b) { return along(a) > along(b); });
  double risk = 0, waiting = 0;
  for (const int letter : ring) {
    if (along(letter) < 0) break;
    risk += waiting * worthOf(board, player, letter, weights);
    waiting += costTable().moves[along(letter)];
  }
  return weights.exposure * opponents * risk;
}

// The chance to finish before a player who needs `other` turns: the
// difference of two sums of many throws is near a normal one.
double chanceAhead(double own, double other, const Weights& weights) {
  const double spread = weights.spread * std::sqrt(own + other + 1);
  return 0.5 * std::erfc((own - other) / (spread * std::sqrt(2.0)));
}

using Turns = std::array<double, kPlayerCount + 1>;

// The turns each other player still needs, with what `player` may send back
// of theirs.
Turns othersTurns(const Board& board, int player, int player_count, const Weights& weights) {
  Turns turns{};
  for (int other = 1; other <= player_count; ++other) {
    if (other != player)
      turns[other] =
          turnsToGo(board, other, weights) + weights.threat * danger(board, other, player, weights);
  }
  return turns;
}

// One player's race against every other.
struct Race {
  Turns others;
  int player;
  int player_count;
  const Weights& weights;

  double chanceAhead(double own) const {
    double chance = 1;
    for (int other = 1; other <= player_count; ++other) {
      if (other != player) chance *= computer::chanceAhead(own, others[other], weights);
    }
    return chance;
  }
};

// A piece sent back loses the race more often than its turns on average
// say: the chance is weighed over each capture the others' next throws can
// make.
double chanceOverCaptures(const Board& board, const Race& race, double own) {
  double untouched = 1, chance = 0;
  for (int other = 1; other <= race.player_count; ++other) {
    if (other == race.player) continue;
    for (const Loss& loss : lossesTo(board, race.player, other, race.weights)) {
      untouched -= loss.chance;
      chance += loss.chance * race.chanceAhead(own + loss.turns);
    }
  }
  return chance + std::max(untouched, 0.0) * race.chanceAhead(own);
}

}  // namespace

const Weights& weightsFor(int player_count) {
  return kWeights[std::clamp(player_count, 2, kPlayerCount) - 2];
}

double turnsToGo(const Board& board, int player, const Weights& weights) {
  const int left = piecesLeft(board, player);
  double turns = 0;
  for (int letter = 0; letter < kLetters; ++letter)
    turns += pieceTurns(board.position[pieceIndex(player, letter)], left, weights);
  return turns;
}

Losses lossesTo(const Board& board, int victim, int mover, const Weights& weights) {
  Losses losses{};
  for (int dice = kLowestDice; dice <= kHighestDice; ++dice) {
    int letters[kLetters];
    const int count = movablePieces(board, mover, dice, letters);
    double worst = 0;
    for (int k = 0; k < count; ++k) {
      const int target = board.position[pieceIndex(mover, letters[k])] + dice;
      const auto capture = findCapture(board, mover, target);
      if (capture && capture->player == victim)
        worst = std::max(worst, worthOf(board, victim, capture->letter, weights));
    }
    if (worst == 0) continue;
    losses[dice] = {kDiceChance[dice] * (count == 1 ? 1.0 : weights.capture_chance), worst};
  }
  return losses;
}

double danger(const Board& board, int victim, int mover, const Weights& weights) {
  double turns = 0;
  for (const Loss& loss : lossesTo(board, victim, mover, weights))
    turns += loss.chance * loss.turns;
  return turns;
}

double evaluate(const Board& board, int player, int player_count, const Weights& weights) {
  if (board.winner_code != 0) return board.winner_code == winnerCodeOf(player) ? 1 : 0;
  const Race race{othersTurns(board, player, player_count, weights), player, player_count, weights};
  const double own =
      turnsToGo(board, player, weights) + waitingRisk(board, player, player_count - 1, weights);
  if (weights.each_capture) return chanceOverCaptures(board, race, own);
  double lost = 0;
  for (int other = 1; other <= player_count; ++other) {
    if (other != player) lost += danger(board, player, other, weights);
  }
  return race.chanceAhead(own + lost);
}

double evaluate(const Board& board, int player, int player_count) {
  return evaluate(board, player, player_count, weightsFor(player_count));
}

}  // namespace pp::computer
