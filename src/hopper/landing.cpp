// Landing a piece: a capture sends the piece standing there home to its start spot.
#include "hopper/landing.h"

#include <optional>

#include "hopper/square.h"
#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/move_rules.h"
#include "shared/piece.h"

namespace pp::inline HOPPER_NAMESPACE {

void resolveLanding() {
  GameRecord& game = record();
  const int letter = chosenLetter(game.chosenPiece.str());
  const int landing = game.diceValue + ownPosition(letter);
  const std::optional<rules::Capture> hit =
      rules::findCapture(rules::boardOf(game), kOwnPlayer, landing);
  if (!hit) return;

  game.piecePosition[pieceIndex(hit->player, hit->letter)] = 0;
  game.captureFlag = kPieceCaptured;
  eraseFromSquare(squareOf(landing), pieceIndex(kOwnPlayer, letter));
  const Point home = board::cornerOf(hit->player).start_spots[hit->letter];
  drawPiece(home.x, home.y, playerColour(hit->player), letterOf(hit->letter));
}

}  // namespace pp::inline HOPPER_NAMESPACE
