#pragma once

namespace pp {

// Draws the whole board screen and ends with one shake whose values are
// dropped.
void drawBoard(int speed_a, int speed_b);

}  // namespace pp
