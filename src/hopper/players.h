// What every move program knows about every player's corner of the board:
// where its path joins the ring and where its pieces wait in the start area.
// A capture needs these for the other players too.
#pragma once

namespace pp {

#ifndef HOPPER_PLAYER
#error "HOPPER_PLAYER (1 to 4) names the player this move program is built for"
#endif

// The player this move program moves for.
inline constexpr int kPlayer = HOPPER_PLAYER;
static_assert(kPlayer >= 1 && kPlayer <= 4, "HOPPER_PLAYER must be 1 to 4");

inline constexpr int kPlayers = 4;
inline constexpr int kLetters = 4;  // pieces A to D
inline constexpr int kRingSquares = 40;

struct Point {
  int x;
  int y;
  friend bool operator==(const Point&, const Point&) = default;
};

struct PlayerCorner {
  int ring_offset;             // ring index of the player's entry square
  Point start_spot[kLetters];  // A, B, C, D
};

// By player number 1 to 4 (index 0 to 3).
inline constexpr PlayerCorner kCorners[kPlayers] = {
    {0, {{574, 133}, {574, 143}, {574, 153}, {574, 163}}},
    {20, {{255, 65}, {255, 55}, {255, 45}, {255, 35}}},
    {10, {{330, 163}, {305, 163}, {280, 163}, {255, 163}}},
    {30, {{499, 35}, {524, 35}, {549, 35}, {574, 35}}},
};

inline constexpr const PlayerCorner& corner(int player) {
  return kCorners[player - 1];
}

}  // namespace pp
