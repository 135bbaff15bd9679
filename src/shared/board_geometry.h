// The board's squares, home slots and start spots: the main program draws the
// board round them and every program puts its pieces at their centres.
#pragma once

#include <array>

#include "runtime/record_codes.h"

namespace pp::board {

struct Point {
  int x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

// Corners inclusive.
struct Rect {
  int x1, y1, x2, y2;
};

// A square of the ring or of a home lane: the first box of its double box,
// and the point a piece on it is centred on.
struct Square {
  Rect box;
  Point centre;
};

inline constexpr int kRingSquares = 40;

// By ring index, from player 1's entry square in the direction of travel:
// left along the bottom row, up the left column, right along the top row,
// down the right column.
inline constexpr std::array<Square, kRingSquares> kRing{{
    {{518, 173, 551, 185}, {535, 179}}, {{478, 173, 511, 185}, {495, 179}},
    {{438, 173, 471, 185}, {455, 179}}, {{399, 173, 431, 185}, {415, 179}},
    {{359, 173, 392, 185}, {375, 179}}, {{319, 173, 352, 185}, {335, 179}},
    {{279, 173, 312, 185}, {295, 179}}, {{239, 173, 272, 185}, {255, 179}},
    {{197, 173, 232, 185}, {215, 179}}, {{197, 157, 232, 169}, {215, 163}},
    {{197, 141, 232, 153}, {215, 147}}, {{197, 125, 232, 137}, {215, 131}},
    {{197, 109, 232, 121}, {215, 115}}, {{197, 93, 232, 105}, {215, 99}},
    {{197, 77, 232, 89}, {215, 83}},    {{197, 61, 232, 73}, {215, 67}},
    {{197, 45, 232, 57}, {215, 51}},    {{197, 29, 232, 41}, {215, 35}},
    {{197, 12, 232, 25}, {215, 19}},    {{239, 12, 272, 25}, {255, 19}},
    {{279, 12, 312, 25}, {295, 19}},    {{319, 12, 352, 25}, {335, 19}},
    {{359, 12, 392, 25}, {375, 19}},    {{399, 12, 431, 25}, {415, 19}},
    {{438, 12, 471, 25}, {455, 19}},    {{478, 12, 511, 25}, {495, 19}},
    {{518, 12, 551, 25}, {535, 19}},    {{558, 12, 591, 25}, {575, 19}},
    {{598, 12, 632, 25}, {616, 19}},    {{599, 29, 632, 41}, {616, 35}},
    {{599, 45, 632, 57}, {616, 51}},    {{599, 61, 632, 73}, {616, 67}},
    {{599, 77, 632, 89}, {616, 83}},    {{599, 93, 632, 105}, {616, 99}},
    {{599, 109, 632, 121}, {616, 115}}, {{599, 125, 632, 137}, {616, 131}},
    {{599, 141, 632, 153}, {616, 147}}, {{599, 157, 632, 169}, {616, 163}},
    {{599, 173, 632, 185}, {616, 179}}, {{558, 173, 591, 185}, {575, 179}},
}};

// What of the board belongs to one player alone, but for its entry square.
struct Corner {
  int entry_ring_index;              // the ring offset of the player's positions
  std::array<Square, 4> lane;        // lane square 1 (by the home area) to 4
  std::array<Point, 4> home_slots;   // in order of arrival
  std::array<Point, 4> start_spots;  // pieces A to D
};

// By player number 1 to 4 (index 0 to 3).
inline constexpr std::array<Corner, 4> kCorners{{
    {0,
     {{{{518, 109, 551, 121}, {535, 115}},
       {{518, 125, 551, 137}, {535, 131}},
       {{518, 141, 551, 153}, {535, 147}},
       {{518, 157, 551, 169}, {535, 163}}}},
     {{{517, 82}, {551, 82}, {517, 97}, {551, 97}}},
     {{{574, 133}, {574, 143}, {574, 153}, {574, 163}}}},
    {20,
     {{{{279, 77, 312, 89}, {295, 83}},
       {{279, 61, 312, 73}, {295, 67}},
       {{279, 45, 312, 57}, {295, 51}},
       {{279, 29, 312, 41}, {295, 35}}}},
     {{{315, 116}, {278, 116}, {315, 101}, {278, 101}}},
     {{{255, 65}, {255, 55}, {255, 45}, {255, 35}}}},
    {10,
     {{{{359, 141, 391, 153}, {375, 147}},
       {{319, 141, 352, 153}, {335, 147}},
       {{279, 141, 312, 153}, {295, 147}},
       {{239, 141, 272, 153}, {255, 147}}}},
     {{{455, 139}, {455, 154}, {417, 139}, {417, 154}}},
     {{{330, 163}, {305, 163}, {280, 163}, {255, 163}}}},
    {30,
     {{{{438, 45, 471, 57}, {455, 51}},
       {{478, 45, 510, 57}, {495, 51}},
       {{518, 45, 551, 57}, {535, 51}},
       {{558, 45, 591, 57}, {575, 51}}}},
     {{{375, 58}, {375, 44}, {412, 58}, {412, 44}}},
     {{{499, 35}, {524, 35}, {549, 35}, {574, 35}}}},
}};

// Where the two dice are shaken and shown.
inline constexpr Rect kDiceBox{369, 87, 463, 111};

constexpr const Corner& cornerOf(int player) {
  return kCorners[player - 1];
}

// The ring index of `player`'s ring position 5 to 45: the same index is the
// same square for every player.
constexpr int ringIndexOf(int player, int position) {
  return (position - kEntrySquare + cornerOf(player).entry_ring_index) % kRingSquares;
}

}  // namespace pp::board
