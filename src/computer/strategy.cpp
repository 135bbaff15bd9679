// Which piece the computer moves: the strong player looks ahead, the easy one now and then any.
#include "computer/strategy.h"

#include <algorithm>

#include "computer/evaluation.h"

namespace pp::computer {
namespace {

using namespace rules;

// How often the easy player moves any allowed piece instead of its best one.
constexpr double kEasyAnyPiece = 0.9;

int nextPlayer(int player, int player_count) {
  return player % player_count + 1;
}

// The piece whose move leaves the board best by `player`'s own evaluation.
int bestRightAfter(const Board& board, int player, int player_count, int dice,
                   const int (&letters)[kLetters], int count) {
  int best = letters[0];
  double best_value = -2 * kWon;
  for (int k = 0; k < count; ++k) {
    Board next = board;
    makeMove(next, player, letters[k], dice);
    const double value = evaluate(next, player, player_count);
    if (value > best_value) {
      best_value = value;
      best = letters[k];
    }
  }
  return best;
}

Board afterBestMove(const Board& board, int player, int player_count, int dice) {
  int letters[kLetters];
  const int count = movablePieces(board, player, dice, letters);
  Board next = board;
  if (count > 0) {
    makeMove(next, player, bestRightAfter(board, player, player_count, dice, letters, count), dice);
  }
  return next;
}

// The expected value for `root` over the dice of `turns` turns, starting
// with `mover`'s; every player there makes its own best move.
double expectedOver(const Board& board, int mover, int turns, int root, int player_count) {
  double value = 0;
  for (int dice = kLowestDice; dice <= kHighestDice; ++dice) {
    const Board next = afterBestMove(board, mover, player_count, dice);
    const bool last = turns == 1 || next.winner_code != 0;
    value += kDiceChance[dice] * (last ? evaluate(next, root, player_count)
                                       : expectedOver(next, nextPlayer(mover, player_count),
                                                      turns - 1, root, player_count));
  }
  return value;
}

// The next two turns: the others' in a game of three or four, the other's
// and the own next one in a game of two. A third turn ahead costs ten times
// the time for no measurable strength.
constexpr int kTurnsAhead = 2;

int strongChoice(const Turn& turn, const int (&letters)[kLetters], int count) {
  int best = letters[0];
  double best_value = -2 * kWon;
  for (int k = 0; k < count; ++k) {
    Board next = turn.board;
    makeMove(next, turn.player, letters[k], turn.dice);
    const double value = next.winner_code != 0
                             ? evaluate(next, turn.player, turn.player_count)
                             : expectedOver(next, nextPlayer(turn.player, turn.player_count),
                                            kTurnsAhead, turn.player, turn.player_count);
    if (value > best_value) {
      best_value = value;
      best = letters[k];
    }
  }
  return best;
}

int easyChoice(const Turn& turn, const int (&letters)[kLetters], int count, double chance) {
  if (chance < kEasyAnyPiece) return letters[static_cast<int>(chance / kEasyAnyPiece * count)];
  return bestRightAfter(turn.board, turn.player, turn.player_count, turn.dice, letters, count);
}

}  // namespace

Turn turnOf(const GameRecord& game) {
  // A damaged count still gives a game the current player is part of.
  const int count =
      std::clamp<int>(std::max(game.playerCount, game.currentPlayer), 2, kPlayerCount);
  return {boardOf(game), game.currentPlayer, count, game.diceValue};
}

int choosePiece(const Turn& turn, Seat seat, double chance) {
  if (turn.player < 1 || turn.player > kPlayerCount) return kPass;
  int letters[kLetters];
  const int count = movablePieces(turn.board, turn.player, turn.dice, letters);
  if (count == 0) return kPass;
  if (count == 1) return letters[0];
  if (seat == Seat::EasyComputer)
    return easyChoice(turn, letters, count, std::clamp(chance, 0.0, 0.999999));
  return strongChoice(turn, letters, count);
}

}  // namespace pp::computer
