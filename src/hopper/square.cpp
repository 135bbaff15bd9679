// Erasing one figure from a square and drawing again the others standing there.
#include "hopper/square.h"

#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/piece.h"

namespace pp::inline HOPPER_NAMESPACE {

void eraseFromSquare(Point square, int leaving) {
  erasePiece(square.x, square.y);
  const GameRecord& game = record();
  for (int player = 1; player <= kPlayerCount; ++player) {
    for (int letter = 0; letter < kLetters; ++letter) {
      const int index = pieceIndex(player, letter);
      if (index == leaving) continue;
      if (squareOfPiece(player, game.piecePosition[index]) == square) {
        drawPiece(square.x, square.y, playerColour(player), letterOf(letter));
      }
    }
  }
}

}  // namespace pp::inline HOPPER_NAMESPACE
