// The move program's run: read the record, move one piece, hand back.
#include "hopper/move_flow.h"

#include "hopper/choice.h"
#include "hopper/landing.h"
#include "hopper/square.h"
#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/piece.h"

namespace pp::inline HOPPER_NAMESPACE {
namespace {

void movePiece(int letter) {
  std::int16_t& position = ownPosition(letter);
  const int old_position = position;
  const int target = old_position + record().diceValue;

  const Point old_point = old_position == kStartArea ? startSpot(letter) : squareOf(old_position);
  eraseFromSquare(old_point, pieceIndex(kOwnPlayer, letter));

  Point new_point;
  if (target > kEntryAfterLap) {
    const HomeArrival arrival = enterHome();
    position = static_cast<std::int16_t>(arrival.position);
    new_point = arrival.point;
  } else {
    position = static_cast<std::int16_t>(target);
    new_point = squareOf(target);
  }
  drawPiece(new_point.x, new_point.y, ownColour(), letterOf(letter));
}

}  // namespace

void runHopper() {
  // The main program's mode already: the board stays as it is.
  setScreenMode(ScreenMode::Graphics);
  if (checkChoice()) {
    resolveLanding();
    movePiece(chosenLetter(record().chosenPiece.str()));
  }
  record().returnFlag = kMoveReturned;
  chainTo(kPawnsProgram);
}

}  // namespace pp::inline HOPPER_NAMESPACE
