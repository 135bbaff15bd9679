// The board screen of the main program, drawn once per game.
#pragma once

namespace pp {

// Draws the whole board screen and ends with one shake whose values are
// dropped; the shake waits are in busy-wait passes.
void drawBoard(int first_wait_passes, int second_wait_passes);

}  // namespace pp
