// The board's parts in drawing order: grids, squares, spots and home areas.
#include "pawns/board_layout.h"

namespace pp::board {
namespace {

using enum GridStroke;

// Four cells, 16 pixels apart. The box ends at y 171, the top line of the bottom row, and its
// sides line up with that row's verticals at 514 and 554.
constexpr std::array<GridPart, 4> kLaneGrid1{{
    {DoubleBox, {514, 107, 555, 171}},
    {Line, {514, 123, 555, 123}},
    {Line, {514, 139, 555, 139}},
    {Line, {514, 155, 555, 155}},
}};

// The four ring grids interlock, each leaving one end open for its neighbour to close. Here the
// tenth cell, from 554 on, has no right side of its own: the right column's line at x 594 closes
// it.
constexpr std::array<GridPart, 12> kBottomRowGrid{{
    {Line, {193, 171, 593, 171}},
    {Line, {193, 187, 593, 187}},
    {DoubleVertical, {193, 171, 193, 187}},
    {DoubleVertical, {235, 171, 235, 187}},
    {DoubleVertical, {275, 171, 275, 187}},
    {DoubleVertical, {315, 171, 315, 187}},
    {DoubleVertical, {355, 171, 355, 187}},
    {DoubleVertical, {395, 171, 395, 187}},
    {DoubleVertical, {434, 171, 434, 187}},
    {DoubleVertical, {474, 171, 474, 187}},
    {DoubleVertical, {514, 171, 514, 187}},
    {DoubleVertical, {554, 171, 554, 187}},
}};

// The left side falls on the left column's double line at 235 and 236, the right end on the rim of
// player 3's home area.
constexpr std::array<GridPart, 4> kLaneGrid3{{
    {DoubleBox, {235, 139, 395, 155}},
    {DoubleVertical, {275, 139, 275, 155}},
    {DoubleVertical, {315, 139, 315, 155}},
    {DoubleVertical, {355, 139, 355, 155}},
}};

// The verticals stop at 170 because the bottom row's line at y 171 closes the tenth cell.
constexpr std::array<GridPart, 12> kLeftColumnGrid{{
    {DoubleVertical, {193, 10, 193, 170}},
    {DoubleVertical, {235, 10, 235, 170}},
    {Line, {193, 10, 235, 10}},
    {Line, {193, 27, 235, 27}},
    {Line, {193, 43, 235, 43}},
    {Line, {193, 59, 235, 59}},
    {Line, {193, 75, 235, 75}},
    {Line, {193, 91, 235, 91}},
    {Line, {193, 107, 235, 107}},
    {Line, {193, 123, 235, 123}},
    {Line, {193, 139, 235, 139}},
    {Line, {193, 155, 235, 155}},
}};

// Hangs from the top row's lower line at y 27 and ends at y 91, where the rim of player 2's home
// area begins.
constexpr std::array<GridPart, 4> kLaneGrid2{{
    {DoubleBox, {275, 27, 316, 91}},
    {Line, {275, 43, 315, 43}},
    {Line, {275, 59, 315, 59}},
    {Line, {275, 75, 315, 75}},
}};

// Begins at 237, just past the left column's double line at 235 and 236, which serves as the first
// cell's left side.
constexpr std::array<GridPart, 12> kTopRowGrid{{
    {Line, {237, 10, 636, 10}},
    {Line, {237, 27, 636, 27}},
    {DoubleVertical, {275, 10, 275, 27}},
    {DoubleVertical, {315, 10, 315, 27}},
    {DoubleVertical, {355, 10, 355, 27}},
    {DoubleVertical, {395, 10, 395, 27}},
    {DoubleVertical, {434, 10, 434, 27}},
    {DoubleVertical, {474, 10, 474, 27}},
    {DoubleVertical, {514, 10, 514, 27}},
    {DoubleVertical, {554, 10, 554, 27}},
    {DoubleVertical, {594, 10, 594, 27}},
    {DoubleVertical, {635, 10, 635, 27}},
}};

// The right side falls on the right column's double line at 594 and 595, the left side starts at x
// 434, where the rim of player 4's home area ends.
constexpr std::array<GridPart, 4> kLaneGrid4{{
    {DoubleBox, {434, 43, 595, 59}},
    {DoubleVertical, {474, 43, 474, 59}},
    {DoubleVertical, {514, 43, 514, 59}},
    {DoubleVertical, {554, 43, 554, 59}},
}};

// Starts at y 28, under the top row's line at 27, which closes the first cell.
constexpr std::array<GridPart, 12> kRightColumnGrid{{
    {DoubleVertical, {594, 28, 594, 187}},
    {DoubleVertical, {635, 28, 635, 187}},
    {Line, {595, 43, 636, 43}},
    {Line, {595, 59, 636, 59}},
    {Line, {595, 75, 636, 75}},
    {Line, {595, 91, 636, 91}},
    {Line, {595, 107, 636, 107}},
    {Line, {595, 123, 636, 123}},
    {Line, {595, 139, 636, 139}},
    {Line, {595, 155, 636, 155}},
    {Line, {595, 171, 636, 171}},
    {Line, {595, 187, 636, 187}},
}};

}  // namespace

// The spans only view the arrays above, so those must live as long as this table. Ten squares from
// each of 9, 19, 29 and 39 make forty indexes in a row, 9 to 48, with no gap or overlap before
// drawBoardSide wraps them.
const std::array<BoardSide, 4> kBoardSides{{
    {1, kLaneGrid1, kBottomRowGrid, 39},
    {3, kLaneGrid3, kLeftColumnGrid, 9},
    {2, kLaneGrid2, kTopRowGrid, 19},
    {4, kLaneGrid4, kRightColumnGrid, 29},
}};

// Each interior lies 3 pixels inside its rim at the left, 2 at the right and 1 at top and bottom.
// Moving player 4's rim, which ends at y 68, also concerns kInteriorFillStart at (400, 70): a fill
// begun on or inside a rim would miss the board's interior.
const std::array<HomeArea, 4> kHomeAreas{{
    {1, {492, 72, 575, 107}, {495, 73, 573, 106}, {497, 74, 571, 105}, {498, 570}},
    {3, {394, 130, 477, 163}, {397, 131, 475, 162}, {399, 132, 473, 161}, {400, 472}},
    {2, {254, 91, 338, 126}, {257, 92, 336, 125}, {259, 93, 334, 124}, {260, 333}},
    {4, {351, 34, 434, 68}, {354, 35, 432, 67}, {356, 36, 430, 66}, {357, 429}},
}};

// Every rim is 2 pixels wide at the sides and 1 at top and bottom, and stands clear of the grids,
// so the green fill can run all round it.
const std::array<StartArea, 4> kStartAreas{{
    {1, {560, 127, 589, 169}, {562, 128, 587, 168}},
    {3, {241, 157, 344, 169}, {243, 158, 342, 168}},
    {2, {241, 29, 269, 71}, {243, 30, 267, 70}},
    {4, {485, 29, 589, 41}, {487, 30, 587, 40}},
}};

}  // namespace pp::board
