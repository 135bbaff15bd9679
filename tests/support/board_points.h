// Where the board shows each player's pieces, written down from the board's
// layout on its own (not taken from the programs), so the tests compare the
// main program's board and the move programs against it.
#pragma once

#include <array>

namespace pp::test {

struct Spot {
  int x;
  int y;
  friend bool operator==(const Spot&, const Spot&) = default;
};

struct PlayerPoints {
  int player;
  int colour;
  int ring_offset;
  std::array<Spot, 4> start;  // A to D
  std::array<Spot, 4> lane;   // lane square 1 (by the home area) to 4 (by the entry square)
  std::array<Spot, 4> slot;   // home positions 50 to 53
};

inline const std::array<PlayerPoints, 4> kPlayerPoints = {{
    {1,
     14,
     0,
     {{{574, 133}, {574, 143}, {574, 153}, {574, 163}}},
     {{{535, 115}, {535, 131}, {535, 147}, {535, 163}}},
     {{{517, 82}, {551, 82}, {517, 97}, {551, 97}}}},
    {2,
     10,
     20,
     {{{255, 65}, {255, 55}, {255, 45}, {255, 35}}},
     {{{295, 83}, {295, 67}, {295, 51}, {295, 35}}},
     {{{315, 116}, {278, 116}, {315, 101}, {278, 101}}}},
    {3,
     9,
     10,
     {{{330, 163}, {305, 163}, {280, 163}, {255, 163}}},
     {{{375, 147}, {335, 147}, {295, 147}, {255, 147}}},
     {{{455, 139}, {455, 154}, {417, 139}, {417, 154}}}},
    {4,
     13,
     30,
     {{{499, 35}, {524, 35}, {549, 35}, {574, 35}}},
     {{{455, 51}, {495, 51}, {535, 51}, {575, 51}}},
     {{{375, 58}, {375, 44}, {412, 58}, {412, 44}}}},
}};

inline const PlayerPoints& pointsOf(int player) {
  return kPlayerPoints[player - 1];
}

// The ring from its rows and columns: ring index 0 is player 1's entry square
// at the right of the bottom row, and the ring runs clockwise.
inline Spot ringSquare(int index) {
  constexpr int kXs[] = {215, 255, 295, 335, 375, 415, 455, 495, 535, 575, 616};
  constexpr int kYs[] = {19, 35, 51, 67, 83, 99, 115, 131, 147, 163, 179};
  if (index <= 8) return {kXs[8 - index], 179};    // bottom row, leftward
  if (index <= 18) return {215, kYs[18 - index]};  // left column, upward
  if (index <= 28) return {kXs[index - 18], 19};   // top row, rightward
  if (index <= 38) return {616, kYs[index - 28]};  // right column, downward
  return {575, 179};                               // back along the bottom row
}

// Where `player`'s piece `letter` stands at track position `position`.
inline Spot pointOf(int player, int letter, int position) {
  const PlayerPoints& p = pointsOf(player);
  if (position == 0) return p.start[letter];
  if (position <= 4) return p.lane[position - 1];
  if (position <= 45) return ringSquare((position - 5 + p.ring_offset) % 40);
  if (position <= 49) return p.lane[50 - position - 1];
  return p.slot[position - 50];
}

}  // namespace pp::test
