// The congratulations after a winning move, then the main menu.
#pragma once

namespace pp {

// Congratulates the player of winnerCode (11, 22, 33 or 44) over the final
// board, with the fanfare while sound is on, and after a key runs mainMenu.
void congratulate();

// Three rising sweeps, 550 to 2000 Hz in steps of 10.
void playFanfare();

}  // namespace pp
