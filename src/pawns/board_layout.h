// How drawBoard puts the board on the screen, in drawing order: the cell
// grids, and the parts round the squares and spots of the board's geometry.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "shared/board_geometry.h"

namespace pp::board {

enum class GridStroke : std::uint8_t {
  Line,            // (x1, y1)-(x2, y2)
  DoubleBox,       // the box, then the box one pixel narrower at left and right
  DoubleVertical,  // lines at x1 and x1 + 1, from y1 to y2 (x2 = x1)
};

struct GridPart {
  GridStroke stroke;
  Rect at;
};

// A player's home lane and the side of the ring that holds its entry square:
// the ten ring squares from first_ring_index on, in the player's colour.
struct BoardSide {
  int player;
  std::span<const GridPart> lane_grid;
  std::span<const GridPart> ring_grid;
  int first_ring_index;
};
inline constexpr int kSideSquares = 10;

struct HomeArea {
  int player;
  Rect rim;                          // filled brown
  Rect interior;                     // filled black
  Rect frame;                        // box in the player's colour
  std::array<int, 2> inner_lines_x;  // over the frame's full height
};

// Round the player's start spots.
struct StartArea {
  int player;
  Rect rim;       // filled brown
  Rect interior;  // filled black
};

// All three tables run in drawing order: players 1, 3, 2, 4.
extern const std::array<BoardSide, 4> kBoardSides;
extern const std::array<HomeArea, 4> kHomeAreas;
extern const std::array<StartArea, 4> kStartAreas;

// The bar between the side panel's parts: green verticals down both edges,
// brown lines at top_y and top_y + 8, two green boxes round a black line.
struct Separator {
  int top_y;
  int verticals_bottom_y;
};
inline constexpr std::array<Separator, 2> kSeparators{{{44, 52}, {89, 96}}};

inline constexpr Rect kBoardFrame{190, 8, 639, 189};
// Two pixels below player 4's home area, in the board's free interior.
inline constexpr Point kInteriorFillStart{400, 70};

}  // namespace pp::board
