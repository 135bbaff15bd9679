// The drawn board: its squares, home areas, frames and pieces at their start spots.
#include "pawns/board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pawns/board_layout.h"
#include "picture.h"
#include "runtime/runtime.h"
#include "shared/piece.h"
#include "support/board_points.h"

namespace pp {
namespace {

using picture::Area;
using picture::ColourRun;
using picture::countColour;
using picture::describe;
using picture::kBlack;
using picture::kBrown;
using picture::kGreen;
using picture::kGrey;
using picture::kRed;
using picture::kWhite;
using picture::readDie;
using picture::showsPiece;
using picture::snapshot;
using picture::unchangedSince;
using picture::walk;

using Point = test::Spot;
using test::kPlayerPoints;
using test::PlayerPoints;
using test::ringSquare;

// Each colour covers ten squares of the ring, and the first side wraps round its end: 39 and 0 to
// 8 are colour 14, 9 to 18 are 9, 19 to 28 are 10 and 29 to 38 are 13.
int ringColour(int ring_index) {
  if (ring_index <= 8 || ring_index == 39) return 14;
  if (ring_index <= 18) return 9;
  if (ring_index <= 28) return 10;
  return 13;
}

// Indexed like a player's start spots: piece 0 is A, piece 3 is D.
constexpr char kLetters[] = {'A', 'B', 'C', 'D'};

class DrawnBoard : public picture::ScreenTest {
 protected:
  // The tones are cleared before the drawing, so what a test finds in the console's list comes
  // from this one drawBoard() call.
  void SetUp() override {
    tc.clearTones();
    drawBoard(100, 150);
  }
};

// From a square's centre to the brown grid in each direction: black inside,
// the outline in the player's colour (two pixels thick at left and right),
// a black gap, then brown.
::testing::AssertionResult outlinedSquare(const TestConsole& tc, Point centre, int colour) {
  struct Direction {
    int dx, dy, thickness;
  };
  // The outline is two pixels thick when crossed sideways and one when crossed up or down, so the
  // expected thickness travels with the direction.
  for (const auto& [dx, dy, thickness] :
       {Direction{-1, 0, 2}, Direction{1, 0, 2}, Direction{0, -1, 1}, Direction{0, 1, 1}}) {
    const std::vector<ColourRun> runs = walk(tc, centre.x, centre.y, dx, dy, kBrown);
    // Only the outline's run must have an exact length. The black runs on either side are checked
    // for colour alone, so the centre need not be equally far from all four edges.
    const bool ok = runs.size() == 4 && runs[0].colour == kBlack &&
                    runs[1] == ColourRun{colour, thickness} && runs[2].colour == kBlack &&
                    runs[3].colour == kBrown;
    // The first failing direction ends the check, and its runs go into the message; the calling
    // test adds which square it was.
    if (!ok) {
      return ::testing::AssertionFailure()
             << "square at (" << centre.x << ", " << centre.y << ") walking " << dx << "," << dy
             << ":" << describe(runs);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(DrawnBoard, RingSquaresAreOutlinedInTheColourOfTheirSide) {
  for (int ring_index = 0; ring_index < 40; ++ring_index) {
    EXPECT_TRUE(outlinedSquare(tc, ringSquare(ring_index), ringColour(ring_index)))
        << "ring index " << ring_index;
  }
}

TEST_F(DrawnBoard, HomeLaneSquaresAreOutlinedInTheirPlayersColour) {
  for (const PlayerPoints& places : kPlayerPoints) {
    for (const Point& centre : places.lane)
      EXPECT_TRUE(outlinedSquare(tc, centre, places.colour)) << "player " << places.player;
  }
}

// From a home slot outward: black, the frame (with its inner line at left and
// right), a black gap, the brown rim.
TEST_F(DrawnBoard, HomeAreasHaveBlackInteriorFrameAndBrownRim) {
  for (const PlayerPoints& places : kPlayerPoints) {
    for (const Point& slot : places.slot) {
      // The walk starts at each slot in turn, so every slot must have a clear black path to the
      // frame in all four directions, with no line between it and the frame.
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const std::vector<ColourRun> runs = walk(tc, slot.x, slot.y, dx, dy, kBrown);
        // Sideways the frame and its inner line count as one run of two pixels; up and down there
        // is the frame alone.
        const bool ok = runs.size() == 4 && runs[0].colour == kBlack &&
                        runs[1] == ColourRun{places.colour, dx != 0 ? 2 : 1} &&
                        runs[2].colour == kBlack && runs[3].colour == kBrown;
        EXPECT_TRUE(ok) << "player " << places.player << " slot (" << slot.x << ", " << slot.y
                        << ") walking " << dx << "," << dy << ":" << describe(runs);
      }
    }
  }
}

TEST_F(DrawnBoard, HomeAreaInnerLinesRunTheFramesFullHeight) {
  struct Case {
    int colour, left_x, right_x, top_y, bottom_y;
  };
  for (const auto& [colour, left_x, right_x, top_y, bottom_y] :
       {Case{14, 498, 570, 74, 105}, Case{9, 400, 472, 132, 161}, Case{10, 260, 333, 93, 124},
        Case{13, 357, 429, 36, 66}}) {
    // Both ends are included: rows 74 to 105 are 32 pixels, rows 132 to 161 are 30.
    const int height = bottom_y - top_y + 1;
    // Each side is checked as two neighbouring columns, one pixel wide each. A count equal to the
    // height means that the column has no gap, which a few sampled points could miss.
    for (const int x : {left_x - 1, left_x, right_x, right_x + 1})
      EXPECT_EQ(countColour(tc, {x, top_y, x, bottom_y}, colour), height) << "x " << x;
  }
}

TEST_F(DrawnBoard, EveryPieceStandsAtItsStartSpot) {
  for (const PlayerPoints& places : kPlayerPoints) {
    for (int letter = 0; letter < 4; ++letter) {
      const Point& spot = places.start[letter];
      EXPECT_TRUE(showsPiece(tc, spot.x, spot.y, places.colour, kLetters[letter]));
    }
  }
  // Only the pieces, on black, inside each start area's brown rim.
  for (const board::StartArea& start : board::kStartAreas) {
    const board::Rect& inside = start.interior;
    const Area area{inside.x1, inside.y1, inside.x2, inside.y2};
    // Players count from 1 and the table from 0, so this needs kPlayerPoints in player order.
    const int colour = kPlayerPoints[start.player - 1].colour;
    // Black and the player's colour together must make up the whole interior, which leaves no room
    // for a third colour. Edges are inclusive: an interior from 0 to 9 by 0 to 4 has 10 * 5 = 50
    // pixels.
    EXPECT_EQ(countColour(tc, area, kBlack) + countColour(tc, area, colour),
              (inside.x2 - inside.x1 + 1) * (inside.y2 - inside.y1 + 1))
        << "player " << start.player;
  }
}

// The fill starts two pixels below player 4's home area and stops at brown.
TEST_F(DrawnBoard, GreenFillsTheFreeInteriorOnly) {
  // Spots spread over the areas between squares, homes and starts: a pocket that the fill cannot
  // reach shows another colour and is named by its coordinates.
  const std::vector<Point> free_interior{
      {400, 70},  {400, 69},  {491, 90},  {576, 90}, {530, 71},  {435, 129}, {253, 108},
      {340, 108}, {591, 150}, {300, 156}, {270, 50}, {530, 42},  {240, 100}, {350, 100},
      {480, 120}, {580, 100}, {345, 80},  {237, 28}, {593, 170}, {478, 165}, {393, 164},
  };
  for (const Point& p : free_interior)
    EXPECT_EQ(tc.pixel(p.x, p.y), kGreen) << "(" << p.x << ", " << p.y << ")";

  // Each square with the black gap round it, up to the brown grid.
  const auto noGreenRound = [&](const board::Rect& r) {
    // The box grows by two pixels at the sides and one above and below: 10..20 by 5..9 is searched
    // as 8..22 by 4..10. A single green pixel there means that the fill leaked through an outline
    // or the grid.
    return countColour(tc, {r.x1 - 2, r.y1 - 1, r.x2 + 2, r.y2 + 1}, kGreen) == 0;
  };
  for (int ring_index = 0; ring_index < board::kRingSquares; ++ring_index)
    EXPECT_TRUE(noGreenRound(board::kRing[ring_index].box)) << "ring index " << ring_index;
  for (int player = 1; player <= 4; ++player) {
    for (const board::Square& square : board::cornerOf(player).lane)
      EXPECT_TRUE(noGreenRound(square.box)) << "player " << player << " lane";
  }
  for (const board::HomeArea& home : board::kHomeAreas) {
    // The rim is the outer edge of the area, so this covers the frame, the gap and the interior as
    // well.
    const board::Rect& r = home.rim;
    EXPECT_EQ(countColour(tc, {r.x1, r.y1, r.x2, r.y2}, kGreen), 0) << "home " << home.player;
  }
  for (const board::StartArea& start : board::kStartAreas) {
    const board::Rect& r = start.rim;
    EXPECT_EQ(countColour(tc, {r.x1, r.y1, r.x2, r.y2}, kGreen), 0) << "start " << start.player;
  }
  // The one-pixel gaps between the board area's frame and the ring.
  EXPECT_EQ(countColour(tc, {192, 9, 192, 188}, kBlack), 180);
  // Rows 9 to 188 are 180 pixels and columns 192 to 637 are 446, so every pixel of these lines
  // must be black. The corner pixels belong to a column and a row and are counted in both.
  EXPECT_EQ(countColour(tc, {637, 9, 637, 188}, kBlack), 180);
  EXPECT_EQ(countColour(tc, {192, 9, 637, 9}, kBlack), 446);
  EXPECT_EQ(countColour(tc, {192, 188, 637, 188}, kBlack), 446);
  // Nothing of the side panel: only its frames and separators are green.
  EXPECT_EQ(countColour(tc, {10, 12, 165, 43}, kGreen), 0);
  EXPECT_EQ(countColour(tc, {10, 53, 165, 88}, kGreen), 0);
  EXPECT_EQ(countColour(tc, {10, 98, 165, 186}, kGreen), 0);
  EXPECT_EQ(countColour(tc, {172, 0, 189, 199}, kGreen), 0);
}

TEST_F(DrawnBoard, DiceBoxIsDrawnOverTheFillAndShowsTwoDice) {
  EXPECT_EQ(countColour(tc, {369, 87, 463, 111}, kGreen), 0);
  struct Case {
    int x, y, colour;
  };
  // The points pin down the box from outside in: green at columns 368 and 464, white at 369 and
  // 463, then black, red from 375 to 376 and from 456 to 457, and black again inside. A box
  // shifted by one column fails at one of them.
  for (const auto& [x, y, colour] :
       {Case{369, 87, kWhite}, Case{463, 111, kWhite}, Case{370, 99, kWhite},
        Case{462, 99, kWhite}, Case{416, 87, kWhite},  Case{416, 111, kWhite},
        Case{372, 88, kBlack}, Case{374, 99, kBlack},  Case{460, 110, kBlack},
        Case{375, 99, kRed},   Case{376, 99, kRed},    Case{456, 99, kRed},
        Case{457, 99, kRed},   Case{416, 89, kRed},    Case{416, 109, kRed},
        Case{377, 99, kBlack}, Case{416, 99, kBlack},  Case{455, 99, kBlack},
        Case{368, 99, kGreen}, Case{464, 99, kGreen}}) {
    EXPECT_EQ(tc.pixel(x, y), colour) << "(" << x << ", " << y << ")";
  }
  // Any readable face will do, as this test sets no dice values; only the two positions are fixed.
  EXPECT_TRUE(readDie(tc, 382, 93).has_value());
  EXPECT_TRUE(readDie(tc, 420, 93).has_value());
  // The dice cover columns 382 to 412 and 420 to 450, so these two pixels lie just outside them.
  EXPECT_EQ(tc.pixel(381, 99), kBlack);
  EXPECT_EQ(tc.pixel(451, 99), kBlack);
  // A die covers 31 * 13 = 403 pixels, of which the sum takes four as black on any face; further
  // black belongs to the face shown. With 14 and 24 black pixels, 2 * 399 - 10 - 20 = 768 must be
  // grey. This holds for any throw, and fails if another colour appears in a die or grey appears
  // elsewhere in the box.
  EXPECT_EQ(countColour(tc, {369, 87, 463, 111}, kGrey),
            2 * (31 * 13 - 4) - (countColour(tc, {382, 93, 412, 105}, kBlack) - 4) -
                (countColour(tc, {420, 93, 450, 105}, kBlack) - 4));
}

TEST_F(DrawnBoard, EndsWithOneShake) {
  const std::vector<ToneEvent> played = tc.tones();
  // The count must hold before the test goes on, because the lines below index into the list.
  ASSERT_EQ(played.size(), 8u + 52u);
  // The first eight tones alternate, starting with 13000 at even positions.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(played[k].frequency_hz, k % 2 == 0 ? 13000 : 15000);
  // Index 8 is the first of the remaining 52 tones; of these only the first and the last, index
  // 59, are checked.
  EXPECT_EQ(played[8].frequency_hz, 550);
  EXPECT_EQ(played.back().frequency_hz, 2080);
}

struct PanelPoint {
  int x, y, colour;
};

TEST_F(DrawnBoard, SidePanelFramesTitlePlateAndSeparators) {
  std::vector<PanelPoint> points{
      // Green double frame, then the brown one inside it.
      {4, 100, kGreen},
      {5, 100, kGreen},
      {6, 100, kBlack},
      {170, 100, kGreen},
      {171, 100, kGreen},
      {100, 9, kGreen},
      {100, 189, kGreen},
      {100, 10, kBlack},
      {8, 100, kBrown},
      {9, 100, kBrown},
      {166, 100, kBrown},
      {167, 100, kBrown},
      {100, 11, kBrown},
      {100, 187, kBrown},
      {10, 100, kBlack},
      {165, 180, kBlack},
      // Title plate: grey, magenta, black.
      {12, 13, kGrey},
      {163, 42, kGrey},
      {19, 20, kGrey},
      {20, 16, 5},
      {155, 39, 5},
      {28, 30, 5},
      {29, 20, kBlack},
      {146, 35, kBlack},
      {11, 13, kBlack},
      // Board area frame.
      {190, 100, kGreen},
      {191, 100, kGreen},
      {638, 100, kGreen},
      {639, 100, kGreen},
      {400, 8, kGreen},
      {400, 189, kGreen},
  };
  // Both separators, row by row from their top brown line, at their left
  // edge, just inside it and in the middle.
  const int at_edge[] = {kBrown, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kBrown};
  // Between the brown lines green and black rows alternate here, while at the edge the green runs
  // through without gaps.
  const int inside[] = {kBrown, kGreen, kBlack, kGreen, kBlack, kGreen, kBlack, kGreen, kBrown};
  // Nine rows from each top line give rows 44 to 52 and 89 to 97. Seven columns per row add 63
  // points for each separator, 126 in all.
  for (const int top : {44, 89}) {
    for (int row = 0; row < 9; ++row) {
      for (const int x : {8, 9, 166, 167}) points.push_back({x, top + row, at_edge[row]});
      for (const int x : {10, 90, 165}) points.push_back({x, top + row, inside[row]});
    }
  }
  for (const auto& [x, y, colour] : points)
    EXPECT_EQ(tc.pixel(x, y), colour) << "(" << x << ", " << y << ")";
}

TEST_F(DrawnBoard, GameNameAndPlayerLabelsWithoutNames) {
  EXPECT_EQ(tc.textAt(4, 6, 12), "PAWNS-PARADE");
  EXPECT_EQ(tc.cell(4, 6).foreground, 9);
  struct Case {
    int row;
    std::string label;
    int colour;
  };
  // Colours go with the player's number, not with the order round the ring: player 2 has 10 and
  // player 3 has 9.
  for (const auto& [row, label, colour] : {Case{8, "Player 1 ", 14}, Case{9, "Player 2 ", 10},
                                           Case{10, "Player 3 ", 9}, Case{11, "Player 4 ", 13}}) {
    // The label takes nine cells and the nine after it must be blank, 18 in all, so leftovers in
    // the place of a name would show.
    EXPECT_EQ(tc.textAt(row, 3, 18), label + std::string(9, ' '));
    EXPECT_EQ(tc.cell(row, 3).foreground, colour) << label;
  }
}

TEST(BoardDrawing, ChangesNoFieldOfTheRecordAndIsSilentWithSoundOff) {
  TestConsole tc(5);
  tc.attachHere();
  GameRecord& game = record();
  // The fields get values that are not zero, so a drawing routine that reset or reused one of them
  // would leave a visible difference.
  game.diceValue = 9;
  game.currentPlayer = 3;
  game.soundOff = -1;
  game.piecePosition[4] = 17;
  game.playerName[1].assign("ANNA");
  // The copy is taken after the last assignment and before the drawing; comparing the bytes then
  // covers the whole record without naming its fields.
  const GameRecord before = game;
  const std::int64_t start_us = tc.now_us();
  drawBoard(700, 1050);
  EXPECT_EQ(std::memcmp(&before, &game, sizeof(GameRecord)), 0);
  EXPECT_TRUE(tc.tones().empty());
  // With sound off the shake must take no time either: the console's clock stands where it did
  // before the drawing.
  EXPECT_EQ(tc.now_us(), start_us);
  // Silence must not skip the dice themselves, which are still drawn.
  EXPECT_TRUE(readDie(tc, 382, 93).has_value());
  EXPECT_TRUE(readDie(tc, 420, 93).has_value());
}

// A piece drawn on any square, home slot or start spot and erased again
// leaves the board exactly as it was: the figure never touches an outline.
TEST(BoardDrawing, PiecesEraseCleanlyFromEverySquareAndSpot) {
  TestConsole tc(3);
  tc.attachHere();
  record().soundOff = -1;
  drawBoard(100, 150);
  // The board comes with its pieces in place, so they are erased first to get an empty board to
  // compare with.
  for (const PlayerPoints& places : kPlayerPoints)
    for (const Point& spot : places.start) erasePiece(spot.x, spot.y);
  for (const board::StartArea& start : board::kStartAreas) {
    const board::Rect& r = start.interior;
    // Checked before the snapshot: remains of a start piece would otherwise become part of the
    // reference picture and go unnoticed.
    EXPECT_EQ(countColour(tc, {r.x1, r.y1, r.x2, r.y2}, kBlack),
              (r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1));
  }
  const picture::Pixels empty_board = snapshot(tc);

  // Each place is paired with the colour of its own outline or area. A figure that touched an
  // outline of the same colour would not show when drawn, but erasing it would leave a hole.
  std::vector<std::pair<Point, int>> places;
  for (int ring_index = 0; ring_index < 40; ++ring_index)
    places.push_back({ringSquare(ring_index), ringColour(ring_index)});
  for (const PlayerPoints& player : kPlayerPoints) {
    // The three lists are walked through pointers, which avoids copies and needs them to be of one
    // type.
    for (const auto* points : {&player.lane, &player.slot, &player.start})
      for (const Point& p : *points) places.push_back({p, player.colour});
  }
  for (const auto& [p, colour] : places) {
    // All four letters are tried at each place, since a letter's shape decides which pixels are
    // drawn and must be erased again.
    for (const char letter : kLetters) {
      drawPiece(p.x, p.y, colour, letter);
      ASSERT_TRUE(showsPiece(tc, p.x, p.y, colour, letter));
      erasePiece(p.x, p.y);
      // Each round is compared with the same first snapshot, so damage would stay and fail every
      // later round too; the assertion stops at the piece and place that caused it.
      ASSERT_TRUE(unchangedSince(tc, empty_board))
          << letter << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

}  // namespace
}  // namespace pp
