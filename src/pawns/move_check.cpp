#include "pawns/move_check.h"

#include "runtime/record_codes.h"
#include "runtime/runtime.h"

namespace pp {

bool checkMoveAvailable() {
  const GameRecord& game = record();
  bool any_in_reach = false;
  for (int letter = 0; letter < 4; ++letter) {
    const int position = game.piecePosition[pieceIndex(game.currentPlayer, letter)];
    if (position < kEntrySquare) return true;
    if (game.diceValue + position <= kLastLaneSquareIn) any_in_reach = true;
  }
  return any_in_reach;
}

}  // namespace pp
