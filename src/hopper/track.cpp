#include "hopper/track.h"

#include "runtime/runtime.h"
#include "shared/colours.h"

namespace pp {
namespace {

// By ring index, from player 1's entry square in the direction of travel:
// left along the bottom row, up the left column, right along the top row,
// down the right column.
constexpr Point kRing[kRingSquares] = {
    {535, 179}, {495, 179}, {455, 179}, {415, 179}, {375, 179}, {335, 179}, {295, 179}, {255, 179},
    {215, 179}, {215, 163}, {215, 147}, {215, 131}, {215, 115}, {215, 99},  {215, 83},  {215, 67},
    {215, 51},  {215, 35},  {215, 19},  {255, 19},  {295, 19},  {335, 19},  {375, 19},  {415, 19},
    {455, 19},  {495, 19},  {535, 19},  {575, 19},  {616, 19},  {616, 35},  {616, 51},  {616, 67},
    {616, 83},  {616, 99},  {616, 115}, {616, 131}, {616, 147}, {616, 163}, {616, 179}, {575, 179},
};

// The squares and slots only the own player ever stands on. Lane square 1
// is next to the home area, lane square 4 next to the entry square.
struct HomeTrack {
  Point lane[4];
  Point slot[4];  // positions 50 to 53
  int winner_code;
};

#if HOPPER_PLAYER == 1
constexpr HomeTrack kHome = {
    {{535, 115}, {535, 131}, {535, 147}, {535, 163}},
    {{517, 82}, {551, 82}, {517, 97}, {551, 97}},
    11,
};
#elif HOPPER_PLAYER == 2
constexpr HomeTrack kHome = {
    {{295, 83}, {295, 67}, {295, 51}, {295, 35}},
    {{315, 116}, {278, 116}, {315, 101}, {278, 101}},
    22,
};
#elif HOPPER_PLAYER == 3
constexpr HomeTrack kHome = {
    {{375, 147}, {335, 147}, {295, 147}, {255, 147}},
    {{455, 139}, {455, 154}, {417, 139}, {417, 154}},
    33,
};
#elif HOPPER_PLAYER == 4
constexpr HomeTrack kHome = {
    {{455, 51}, {495, 51}, {535, 51}, {575, 51}},
    {{375, 58}, {375, 44}, {412, 58}, {412, 44}},
    44,
};
#endif

std::int16_t& ownPiecesHome() {
  return record().piecesHome[kPlayer - 1];
}

}  // namespace

bool onRing(int position) {
  return position >= kEntrySquare && position <= kEntryAfterLap;
}

bool isStandingPosition(int position) {
  return position == kStartArea || (position >= 2 && position <= kEntryAfterLap) ||
         (position >= kFirstHomeSlot && position <= kLastHomeSlot);
}

Point squareOf(int position) {
  if (position < kEntrySquare) return kHome.lane[position - 1];
  if (position <= kEntryAfterLap) {
    return kRing[(position - kEntrySquare + corner(kPlayer).ring_offset) % kRingSquares];
  }
  // On the way in the lane is crossed backwards: 49 is lane square 1.
  if (position < kFirstHomeSlot) return kHome.lane[50 - position - 1];
  return kHome.slot[position - kFirstHomeSlot];
}

std::optional<Point> squareOfPiece(int player, int position) {
  if (player == kPlayer) {
    if (position == kStartArea || !isStandingPosition(position)) return std::nullopt;
    return squareOf(position);
  }
  if (!onRing(position)) return std::nullopt;
  return kRing[(position - kEntrySquare + corner(player).ring_offset) % kRingSquares];
}

Point startSpot(int letter) {
  return corner(kPlayer).start_spot[letter];
}

bool homeHasRoom() {
  return ownPiecesHome() >= 0 && ownPiecesHome() < 4;
}

HomeArrival enterHome() {
  const int slot = ownPiecesHome();
  ownPiecesHome() = static_cast<std::int16_t>(slot + 1);
  if (slot == 3) record().winnerCode = static_cast<std::int16_t>(kHome.winner_code);
  return {kFirstHomeSlot + slot, kHome.slot[slot]};
}

int ownColour() {
  return playerColour(kPlayer);
}

std::int16_t& ownPosition(int letter) {
  return record().piecePosition[pieceIndex(kPlayer, letter)];
}

int letterIndex(std::string_view text) {
  if (text.size() != 1 || text[0] < 'A' || text[0] > 'D') return -1;
  return text[0] - 'A';
}

char letterOf(int letter) {
  return static_cast<char>('A' + letter);
}

}  // namespace pp
