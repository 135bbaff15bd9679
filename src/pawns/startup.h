// What the main program does on every start.
#pragma once

namespace pp {

// The body of PAWNS: reads the dice speed, then congratulates a winner, plays
// the capture sound, goes on with the turns after a move, or starts afresh.
// Ends in a hand-over to a move program or through the end screen.
void runPawns();

}  // namespace pp
