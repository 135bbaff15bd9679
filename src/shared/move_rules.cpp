// One move's rules over the positions: refusals, captures and coming home.
#include "shared/move_rules.h"

#include <algorithm>

#include "shared/board_geometry.h"

namespace pp::rules {
namespace {

int positionOf(const Board& board, int player, int letter) {
  return board.position[pieceIndex(player, letter)];
}

bool anotherOwnPieceAt(const Board& board, int player, int letter, int position) {
  for (int other = 0; other < kLetters; ++other) {
    if (other != letter && positionOf(board, player, other) == position) return true;
  }
  return false;
}

bool homeHasRoom(const Board& board, int player) {
  const int home = board.home[player - 1];
  return home >= 0 && home < kLetters;
}

// A record no main program hands over (a dice value out of range, a piece at
// a position it can never stand at, a full home) moves nothing.
bool isPossibleMove(const Board& board, int player, int letter, int dice) {
  if (dice < kLowestDice || dice > kHighestDice) return false;
  const int from = positionOf(board, player, letter);
  if (!isStandingPosition(from)) return false;
  return from + dice <= kEntryAfterLap || homeHasRoom(board, player);
}

std::optional<int> pieceAt(const Board& board, int player, int position) {
  for (int letter = 0; letter < kLetters; ++letter) {
    if (positionOf(board, player, letter) == position) return letter;
  }
  return std::nullopt;
}

}  // namespace

Board boardOf(const GameRecord& game) {
  Board board;
  std::copy(std::begin(game.piecePosition), std::end(game.piecePosition), board.position.begin());
  std::copy(std::begin(game.piecesHome), std::end(game.piecesHome), board.home.begin());
  board.winner_code = game.winnerCode;
  return board;
}

bool onRing(int position) {
  return position >= kEntrySquare && position <= kEntryAfterLap;
}

// A thrown piece goes out at least two squares, and never stops on the lane
// back in: it goes straight to a home slot.
bool refused(const Board& board, int player, int letter, int dice) {
  if (!isPossibleMove(board, player, letter, dice)) return true;
  const int target = positionOf(board, player, letter) + dice;
  if (anotherOwnPieceAt(board, player, letter, target) || target > kLastLaneSquareIn) return true;
  // On the way in, a lane square is the square an own piece on the way out
  // may stand at; 45 and 5 are both the entry square.
  for (int outward = 1; outward <= kEntrySquare; ++outward) {
    if (target == laneTwin(outward) && anotherOwnPieceAt(board, player, letter, outward))
      return true;
  }
  return false;
}

bool moveAvailable(const Board& board, int player, int dice) {
  bool any_in_reach = false;
  for (int letter = 0; letter < kLetters; ++letter) {
    const int position = positionOf(board, player, letter);
    if (position < kEntrySquare) return true;
    if (dice + position <= kLastLaneSquareIn) any_in_reach = true;
  }
  return any_in_reach;
}

int movablePieces(const Board& board, int player, int dice, int (&letters)[kLetters]) {
  int count = 0;
  if (!moveAvailable(board, player, dice)) return 0;
  for (int letter = 0; letter < kLetters; ++letter) {
    if (!refused(board, player, letter, dice)) letters[count++] = letter;
  }
  return count;
}

int positionFor(int mover, int other, int landing) {
  const int shift = board::ringIndexOf(mover, landing) - board::cornerOf(other).entry_ring_index;
  return kEntrySquare + (shift + board::kRingSquares) % board::kRingSquares;
}

// Other players in ascending order, A to D; on a player's entry square its
// pieces back from a lap (45) come after those that just entered (5).
std::optional<Capture> findCapture(const Board& board, int mover, int landing) {
  if (!onRing(landing)) return std::nullopt;
  for (int other = 1; other <= kPlayerCount; ++other) {
    if (other == mover) continue;
    const int position = positionFor(mover, other, landing);
    if (auto letter = pieceAt(board, other, position)) return Capture{other, *letter};
    if (position == kEntrySquare) {
      if (auto letter = pieceAt(board, other, kEntryAfterLap)) return Capture{other, *letter};
    }
  }
  return std::nullopt;
}

std::optional<Capture> makeMove(Board& board, int player, int letter, int dice) {
  std::int16_t& position = board.position[pieceIndex(player, letter)];
  int target = position + dice;
  const std::optional<Capture> capture = findCapture(board, player, target);
  if (capture) board.position[pieceIndex(capture->player, capture->letter)] = 0;
  if (target > kEntryAfterLap) {
    std::int16_t& home = board.home[player - 1];
    target = kFirstHomeSlot + home;
    ++home;
    if (home == kLetters) board.winner_code = winnerCodeOf(player);
  }
  position = static_cast<std::int16_t>(target);
  return capture;
}

}  // namespace pp::rules
