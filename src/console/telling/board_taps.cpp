// Finding what a tap on the board points at.
#include "console/telling/board_taps.h"

#include <algorithm>
#include <cstdlib>

#include "console/telling/which_screen.h"
#include "runtime/record_codes.h"
#include "shared/board_geometry.h"
#include "shared/move_rules.h"

namespace pp::telling {
namespace {

// How far from a piece's centre a tap still takes it: about the figure's
// size, so a tap on a neighbouring square never does.
constexpr int kReachX = 14;
constexpr int kReachY = 7;

// Home slots are tested first, then the lane, then the ring; a position that fits none of them
// falls to the start spot. Only there does the letter matter, as each piece has a spot of its own.
board::Point pointOf(int player, int letter, int position) {
  const board::Corner& corner = board::cornerOf(player);
  if (position >= kFirstHomeSlot && position <= kLastHomeSlot)
    return corner.home_slots[position - kFirstHomeSlot];
  if (position > kStartArea && position < kEntrySquare) return corner.lane[position - 1].centre;
  if (rules::onRing(position)) return board::kRing[board::ringIndexOf(player, position)].centre;
  return corner.start_spots[letter];
}

// The key of `screen` named `key`, if it takes one.
std::optional<TapKey> keyOf(const Segment& segment, ScreenId id, std::string_view key, bool enter) {
  // A key counts only while keysNow lists it, so a tap can never give a key the screen would not
  // take at that moment.
  for (const ScreenKey& k : keysNow(segment, id))
    if (k.key == key) return TapKey{k.key, k.bytes, enter};
  return std::nullopt;
}

std::optional<TapKey> pieceAt(const Segment& segment, ScreenId id, int x, int y) {
  const GameRecord& record = segment.game;
  const int player = record.currentPlayer;
  // The player picks the pieces and the corner, so a number out of range must stop here.
  if (player < 1 || player > rules::kPlayerCount) return std::nullopt;
  int nearest = -1, nearest_distance = 0;
  for (int letter = 0; letter < rules::kLetters; ++letter) {
    const int position = record.piecePosition[pieceIndex(player, letter)];
    if (!isStandingPosition(position)) continue;
    const board::Point centre = pointOf(player, letter, position);
    const int dx = std::abs(x - centre.x), dy = std::abs(y - centre.y);
    // The limits are inclusive: 14 across still takes the piece, 15 does not.
    if (dx > kReachX || dy > kReachY) continue;
    // Where two pieces are in reach the smaller dx + dy wins: 5 + 3 = 8 beats 9 + 1 = 10. On a tie
    // the earlier letter stays.
    if (nearest < 0 || dx + dy < nearest_distance) {
      nearest = letter;
      nearest_distance = dx + dy;
    }
  }
  if (nearest < 0) return std::nullopt;
  static constexpr std::string_view kLetterKeys[] = {"A", "B", "C", "D"};
  return keyOf(segment, id, kLetterKeys[nearest], screenOf(id).line);
}

bool onDice(int x, int y) {
  const board::Rect& box = board::kDiceBox;
  return x >= box.x1 && x <= box.x2 && y >= box.y1 && y <= box.y2;
}

}  // namespace

// Only the graphics board takes taps. On the turn screen the dice box stands for the space key, on
// the two piece screens a piece stands for its letter, and anywhere else a tap gives nothing.
std::optional<TapKey> tapAt(const Segment& segment, int x, int y) {
  if (segment.screen.mode != ScreenMode::Graphics) return std::nullopt;
  const std::optional<ScreenId> id = whichScreen(segment);
  if (!id) return std::nullopt;
  if (*id == ScreenId::Turn && onDice(x, y)) return keyOf(segment, *id, " ", false);
  if (*id == ScreenId::Piece || *id == ScreenId::PieceAgain) return pieceAt(segment, *id, x, y);
  return std::nullopt;
}

}  // namespace pp::telling
