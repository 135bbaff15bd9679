// Whether any piece of the current player can move with the dice's value.
#include "pawns/move_check.h"

#include "runtime/runtime.h"
#include "shared/move_rules.h"

namespace pp {

bool checkMoveAvailable() {
  const GameRecord& game = record();
  return rules::moveAvailable(rules::boardOf(game), game.currentPlayer, game.diceValue);
}

}  // namespace pp
