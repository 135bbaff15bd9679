// Drawing the board screen of the main program.
#include "pawns/board.h"

#include <array>

#include "pawns/board_layout.h"
#include "pawns/dice.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/piece.h"

namespace pp {
namespace {

using board::GridPart;
using board::Rect;

// Its left and right sides come out two pixels thick.
void drawDoubleBox(const Rect& box, int colour) {
  // Both boxes share their top and bottom rows, so only the sides double: for x 4 to 171 they fall
  // on 4, 5, 170 and 171.
  drawBox(box.x1, box.y1, box.x2, box.y2, colour);
  drawBox(box.x1 + 1, box.y1, box.x2 - 1, box.y2, colour);
}

void fillRect(const Rect& box, int colour) {
  fillBox(box.x1, box.y1, box.x2, box.y2, colour);
}

void drawGridPart(const GridPart& part) {
  const Rect& at = part.at;
  switch (part.stroke) {
    case board::GridStroke::Line:
      drawLine(at.x1, at.y1, at.x2, at.y2, Brown);
      break;
    case board::GridStroke::DoubleBox:
      drawDoubleBox(at, Brown);
      break;
    // The second line's place comes from x1 alone; x2 is not read.
    case board::GridStroke::DoubleVertical:
      drawLine(at.x1, at.y1, at.x1, at.y2, Brown);
      drawLine(at.x1 + 1, at.y1, at.x1 + 1, at.y2, Brown);
      break;
  }
}

void drawSidePanelFrames() {
  drawDoubleBox({4, 9, 171, 189}, Green);
  drawDoubleBox({8, 11, 167, 187}, Brown);
}

void drawTitlePlate() {
  // Each fill covers the middle of the one before and leaves a rim of it showing, so the largest
  // has to go first.
  fillBox(12, 13, 163, 42, LightGrey);
  fillBox(20, 16, 155, 39, Magenta);
  fillBox(29, 20, 146, 35, 0);
  locate(4, 6);
  setColor(LightBlue, Black);
  printText("PAWNS-PARADE");
}

// With top_y 44 the brown lines land on 44 and 52, the green boxes on 45 to 47 and 49 to 51, the
// black line on 48. The panel frames must be there already: the green verticals overwrite the
// inner frame's brown sides at x 8, 9, 166 and 167.
void drawSeparator(const board::Separator& bar) {
  const int top = bar.top_y;
  for (const int x : {8, 9, 167, 166}) {
    drawLine(x, top + 1, x, bar.verticals_bottom_y, Green);
  }
  drawLine(8, top, 167, top, Brown);
  drawBox(8, top + 1, 167, top + 3, Green);
  drawLine(10, top + 4, 165, top + 4, 0);
  drawBox(8, top + 5, 167, top + 7, Green);
  // Drawn after the verticals, which in the first bar reach this row too (44 + 8 = 52) and would
  // otherwise leave its ends green.
  drawLine(8, top + 8, 167, top + 8, Brown);
}

void drawPlayerLabels() {
  constexpr std::array<const char*, 4> kLabels{"Player 1 ", "Player 2 ", "Player 3 ", "Player 4 "};
  for (int player = 1; player <= 4; ++player) {
    // Text rows 8 to 11; players count from 1, the labels from 0.
    locate(7 + player, 3);
    setColor(playerColour(player), Black);
    printText(kLabels[player - 1]);
  }
}

// The brown grids go first, so that the coloured boxes stay on top wherever the two share pixels.
void drawBoardSide(const board::BoardSide& side) {
  for (const GridPart& part : side.lane_grid) {
    drawGridPart(part);
  }
  for (const GridPart& part : side.ring_grid) {
    drawGridPart(part);
  }
  const int colour = playerColour(side.player);
  for (const board::Square& square : board::cornerOf(side.player).lane) {
    drawDoubleBox(square.box, colour);
  }
  for (int k = 0; k < board::kSideSquares; ++k) {
    // The side that starts at 39 asks for 39 to 48; the remainder carries the indexes past the
    // ring's end on from 0.
    const int ring_index = (side.first_ring_index + k) % board::kRingSquares;
    drawDoubleBox(board::kRing[ring_index].box, colour);
  }
}

// The smaller black fill leaves only the edge of the brown one, and that closed edge later keeps
// drawBoard's green fill out.
void drawHomeArea(const board::HomeArea& home) {
  const int colour = playerColour(home.player);
  fillRect(home.rim, Brown);
  fillRect(home.interior, 0);
  drawBox(home.frame.x1, home.frame.y1, home.frame.x2, home.frame.y2, colour);
  // Right beside the frame's own sides, which makes them two pixels thick as in drawDoubleBox.
  for (const int x : home.inner_lines_x) {
    drawLine(x, home.frame.y1, x, home.frame.y2, colour);
  }
}

void drawStartArea(const board::StartArea& start) {
  const int colour = playerColour(start.player);
  fillRect(start.rim, Brown);
  fillRect(start.interior, 0);
  // The pieces come after the fills, which would wipe them out.
  for (int letter = 0; letter < 4; ++letter) {
    const board::Point& spot = board::cornerOf(start.player).start_spots[letter];
    drawPiece(spot.x, spot.y, colour, letterOf(letter));
  }
}

// Drawn after the green fill: its white rim is no border for the fill.
void drawDiceBox() {
  fillRect(board::kDiceBox, White);
  fillBox(372, 88, 460, 110, 0);
  drawBox(375, 89, 457, 109, Red);
  drawLine(376, 89, 376, 109, Red);
  drawLine(456, 89, 456, 109, Red);
}

}  // namespace

// The order matters: the flood fill stops only at brown, so the grids and the rims of the home and
// start areas must be complete before it. A gap in one of them would let the green run into the
// cells or areas behind it.
void drawBoard(int first_wait_passes, int second_wait_passes) {
  setScreenMode(ScreenMode::Graphics);
  clearScreen();
  drawSidePanelFrames();
  drawTitlePlate();
  drawSeparator(board::kSeparators[0]);
  drawPlayerLabels();
  drawSeparator(board::kSeparators[1]);
  drawDoubleBox(board::kBoardFrame, Green);
  for (const board::BoardSide& side : board::kBoardSides) {
    drawBoardSide(side);
  }
  for (const board::HomeArea& home : board::kHomeAreas) {
    drawHomeArea(home);
  }
  for (const board::StartArea& start : board::kStartAreas) {
    drawStartArea(start);
  }
  // Everything inside the ring that no brown line encloses turns green.
  floodFill(board::kInteriorFillStart.x, board::kInteriorFillStart.y, Green, Brown);
  drawDiceBox();
  // Only to show two dice on the fresh board: the values are dropped.
  shakeDice(first_wait_passes, second_wait_passes);
}

}  // namespace pp
