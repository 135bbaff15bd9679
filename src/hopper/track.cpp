// The own player's track: from a position along the path to a square of the board.
#include "hopper/track.h"

#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/move_rules.h"

namespace pp::inline HOPPER_NAMESPACE {
namespace {

std::int16_t& ownPiecesHome() {
  return record().piecesHome[kOwnPlayer - 1];
}

}  // namespace

// The tests run in ascending order with no lower bound: position 1 would read lane[0], so start
// area pieces must be kept out by the caller.
Point squareOf(int position) {
  if (position < kEntrySquare) return kOwnCorner.lane[position - 1].centre;
  if (position <= kEntryAfterLap)
    return board::kRing[board::ringIndexOf(kOwnPlayer, position)].centre;
  // On the way in the lane is crossed backwards.
  if (position < kFirstHomeSlot) return squareOf(laneTwin(position));
  return kOwnCorner.home_slots[position - kFirstHomeSlot];
}

std::optional<Point> squareOfPiece(int player, int position) {
  if (player == kOwnPlayer) {
    // Filtered here because squareOf checks no range itself.
    if (position == kStartArea || !isStandingPosition(position)) return std::nullopt;
    return squareOf(position);
  }
  // Other players' pieces off the ring give nullopt, so eraseFromSquare never redraws them.
  if (!rules::onRing(position)) return std::nullopt;
  return board::kRing[board::ringIndexOf(player, position)].centre;
}

Point startSpot(int letter) {
  return kOwnCorner.start_spots[letter];
}

// The count before arrival picks the slot: with 2 home, the piece gets position 52 and the count
// becomes 3. Call once per arrival.
HomeArrival enterHome() {
  const int slot = ownPiecesHome();
  ownPiecesHome() = static_cast<std::int16_t>(slot + 1);
  if (slot == 3) record().winnerCode = kOwnWinnerCode;
  return {kFirstHomeSlot + slot, kOwnCorner.home_slots[slot]};
}

int ownColour() {
  return playerColour(kOwnPlayer);
}

// A reference into the record, so movePiece's assignment is the stored move.
std::int16_t& ownPosition(int letter) {
  return record().piecePosition[pieceIndex(kOwnPlayer, letter)];
}

// "C" gives 2; "", "c" and "AB" give -1, which must not reach ownPosition.
int chosenLetter(std::string_view choice) {
  if (choice.size() != 1 || choice[0] < 'A' || choice[0] > 'D') return -1;
  return choice[0] - 'A';
}

}  // namespace pp::inline HOPPER_NAMESPACE
