// The board screen of the main program, drawn once per game.
#pragma once

namespace pp {

// Draws the whole board screen and ends with one shake whose values are
// dropped; the shake waits are in busy-wait passes.
void drawBoard(int speed_a_passes, int speed_b_passes);

}  // namespace pp
