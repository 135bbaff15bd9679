#include "hopper/landing.h"

#include <cstdint>
#include <optional>

#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/move_rules.h"
#include "shared/piece.h"

namespace pp {
namespace {

constexpr std::int16_t kCaptureMark = 99;

}  // namespace

void resolveLanding() {
  GameRecord& game = record();
  const int landing = game.diceValue + ownPosition(letterIndex(game.chosenPiece.str()));
  const std::optional<rules::Capture> hit =
      rules::findCapture(rules::boardOf(game), kPlayer, landing);
  if (!hit) return;

  game.piecePosition[pieceIndex(hit->player, hit->letter)] = 0;
  game.captureFlag = kCaptureMark;
  const Point square = squareOf(landing);
  erasePiece(square.x, square.y);
  const Point home = corner(hit->player).start_spot[hit->letter];
  drawPiece(home.x, home.y, playerColour(hit->player), letterOf(hit->letter));
}

}  // namespace pp
