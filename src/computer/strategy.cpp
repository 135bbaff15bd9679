// Which piece the computer moves: the strong player weighs what each move
// risks, the easy one now and then plays any.
#include "computer/strategy.h"

#include <algorithm>

#include "computer/evaluation.h"

namespace pp::computer {
namespace {

using namespace rules;

// How often the easy player moves any allowed piece instead of its best one.
constexpr double kEasyAnyPiece = 0.9;

// What most players do with a throw: send a piece back when they can, else
// bring one home, else move the one furthest along.
int likelyMove(const Board& board, int player, int dice) {
  int letters[kLetters];
  const int count = movablePieces(board, player, dice, letters);
  int best = kPass, best_rank = -1;
  for (int k = 0; k < count; ++k) {
    const int from = board.position[pieceIndex(player, letters[k])];
    int rank = from;
    if (from + dice > kEntryAfterLap) rank = kLastHomeSlot + 1;
    if (findCapture(board, player, from + dice)) rank = kLastHomeSlot + 2;
    if (rank > best_rank) {
      best_rank = rank;
      best = letters[k];
    }
  }
  return best;
}

// In a game of two the other's reply is played out, over each of its
// throws, as most players make it; with more players the evaluation's own
// count of the danger does better than playing out one of them.
double valueAfter(const Turn& turn, int letter) {
  Board next = turn.board;
  if (letter != kPass) makeMove(next, turn.player, letter, turn.dice);
  if (turn.player_count != 2 || next.winner_code != 0)
    return evaluate(next, turn.player, turn.player_count);
  const int other = turn.player % 2 + 1;
  double value = 0;
  for (int dice = kLowestDice; dice <= kHighestDice; ++dice) {
    Board reply = next;
    const int reply_letter = likelyMove(reply, other, dice);
    if (reply_letter != kPass) makeMove(reply, other, reply_letter, dice);
    value += kDiceChance[dice] * evaluate(reply, turn.player, turn.player_count);
  }
  return value;
}

// The piece whose move leaves the board best by the evaluation, or the pass
// when `may_pass` and no move is better than leaving the pieces where they
// stand.
int bestChoice(const Turn& turn, const int (&letters)[kLetters], int count, bool may_pass) {
  int best = letters[0];
  double best_value = valueAfter(turn, best);
  for (int k = 1; k < count; ++k) {
    const double value = valueAfter(turn, letters[k]);
    if (value > best_value) {
      best_value = value;
      best = letters[k];
    }
  }
  if (may_pass && valueAfter(turn, kPass) > best_value) return kPass;
  return best;
}

int easyChoice(const Turn& turn, const int (&letters)[kLetters], int count, double chance) {
  if (chance < kEasyAnyPiece) return letters[static_cast<int>(chance / kEasyAnyPiece * count)];
  return bestChoice(turn, letters, count, false);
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
  if (seat == Seat::EasyComputer)
    return easyChoice(turn, letters, count, std::clamp(chance, 0.0, 0.999999));
  return bestChoice(turn, letters, count, true);
}

}  // namespace pp::computer
