// The board's geometry: every cell grid, square, home area and start area
// that drawBoard puts on the screen, in drawing order. The move programs
// place pieces at the centres of these squares and spots.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pp::board {

struct Point {
  int x, y;
};

// Corners inclusive.
struct Rect {
  int x1, y1, x2, y2;
};

enum class GridStroke : std::uint8_t {
  Line,            // (x1, y1)-(x2, y2)
  DoubleBox,       // the box, then the box one pixel narrower at left and right
  DoubleVertical,  // lines at x1 and x1 + 1, from y1 to y2 (x2 = x1)
};

struct GridPart {
  GridStroke stroke;
  Rect at;
};

// A player's home lane and the side of the ring that holds its entry square.
// Squares are given as the first box of their double box.
struct BoardSide {
  int player;
  std::span<const GridPart> lane_grid;
  std::span<const GridPart> ring_grid;
  std::array<Rect, 4> lane_squares;   // in drawing order
  std::array<Rect, 10> ring_squares;  // left to right, or top to bottom
};

struct HomeArea {
  int player;
  Rect rim;                          // filled brown
  Rect interior;                     // filled black
  Rect frame;                        // box in the player's colour
  std::array<int, 2> inner_lines_x;  // over the frame's full height
};

struct StartArea {
  int player;
  Rect rim;                          // filled brown
  Rect interior;                     // filled black
  std::array<Point, 4> start_spots;  // pieces A, B, C, D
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
inline constexpr Rect kDiceBox{369, 87, 463, 111};

}  // namespace pp::board
