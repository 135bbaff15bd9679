// The track of the player this build is for: every position's square.
#include "hopper/track.h"

#include <gtest/gtest.h>

#include "support/board_points.h"

namespace pp {
namespace {

using test::pointsOf;
using test::ringSquare;
using test::Spot;

// Turns the program's point into the tests' own type, so that it can be compared with the expected
// squares.
Spot spotOf(Point point) {
  return {point.x, point.y};
}

struct SquareCase {
  int player;
  int position;
  Spot square;
};

// The lane is crossed outward as 2 to 4 and inward as 49 to 46; 5 and 45
// are both the entry square.
constexpr SquareCase kSquares[] = {
    {1, 2, {535, 131}},  {1, 48, {535, 131}}, {1, 4, {535, 163}},  {1, 46, {535, 163}},
    {1, 49, {535, 115}}, {1, 5, {535, 179}},  {1, 45, {535, 179}}, {1, 44, {575, 179}},
    {1, 50, {517, 82}},  {1, 53, {551, 97}},  {2, 5, {295, 19}},   {2, 44, {255, 19}},
    {2, 45, {295, 19}},  {2, 2, {295, 67}},   {2, 49, {295, 83}},  {2, 25, {535, 179}},
    {2, 50, {315, 116}}, {2, 53, {278, 101}}, {3, 5, {215, 147}},  {3, 44, {215, 163}},
    {3, 4, {255, 147}},  {3, 46, {255, 147}}, {3, 49, {375, 147}}, {3, 35, {535, 179}},
    {3, 51, {455, 154}}, {4, 5, {616, 51}},   {4, 44, {616, 35}},  {4, 15, {535, 179}},
    {4, 14, {575, 179}}, {4, 3, {535, 51}},   {4, 47, {535, 51}},  {4, 52, {412, 58}},
};

TEST(Track, SquaresOfTheEdgePositions) {
  for (const auto& [player, position, square] : kSquares) {
    // The table covers all four players, but squareOf knows only the track of the player this
    // build is for, so the other rows are skipped.
    if (player != kOwnPlayer) continue;
    EXPECT_EQ(spotOf(squareOf(position)), square) << "position " << position;
  }
}

TEST(Track, OneLapVisitsEveryRingSquareOnceFromTheEntrySquare) {
  // Where on the common ring this player's lap begins. Position 5 maps to that ring square and 44
  // to the one 39 further on, with the remainder by 40 carrying the count past the end of the
  // ring.
  const int offset = pointsOf(kOwnPlayer).ring_offset;
  for (int position = 5; position <= 44; ++position) {
    EXPECT_EQ(spotOf(squareOf(position)), ringSquare((position - 5 + offset) % 40))
        << "position " << position;
  }
  // The lap closes: 40 squares after 5 the piece is on the entry square again, under another
  // number.
  EXPECT_EQ(squareOf(45), squareOf(5));
}

// Letters count from 0 here, so 0 to 3 stand for A to D.
TEST(Track, StartSpotsByLetter) {
  for (int letter = 0; letter < 4; ++letter) {
    EXPECT_EQ(spotOf(startSpot(letter)), pointsOf(kOwnPlayer).start[letter]) << "letter " << letter;
  }
}

}  // namespace
}  // namespace pp
