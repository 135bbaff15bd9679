#include "hopper/landing.h"

#include <optional>

#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/move_rules.h"
#include "shared/piece.h"

namespace pp::inline HOPPER_NAMESPACE {

void resolveLanding() {
  GameRecord& game = record();
  const int landing = game.diceValue + ownPosition(chosenLetter(game.chosenPiece.str()));
  const std::optional<rules::Capture> hit =
      rules::findCapture(rules::boardOf(game), kOwnPlayer, landing);
  if (!hit) return;

  game.piecePosition[pieceIndex(hit->player, hit->letter)] = 0;
  game.captureFlag = kPieceCaptured;
  const Point square = squareOf(landing);
  erasePiece(square.x, square.y);
  const Point home = board::cornerOf(hit->player).start_spots[hit->letter];
  drawPiece(home.x, home.y, playerColour(hit->player), letterOf(hit->letter));
}

}  // namespace pp::inline HOPPER_NAMESPACE
