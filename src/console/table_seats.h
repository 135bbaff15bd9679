// The seats of a table as the game's record tells them, for every console
// that hosts one (the page and the window): how many there are, whose turn
// it is, each seat's name and whether the computer plays it.
#pragma once

#include <string>

#include "runtime/segment.h"

namespace pp {

// The seats exist once the setup has named every player: a turn has begun,
// or a game was won and its names stay until the next one. 0 before.
int tableSeatCount(const Segment& segment);

// Whose keys the game takes now: 0 the host's (the offer of a kept game, the
// title, the menu, the setup, the congratulations), else the seat whose turn
// it is, in the main program or in its move program.
int tableTurnSeat(const Segment& segment);

// The seat's name as every display shows it, upper-cased, in UTF-8; empty
// for no seat.
std::string tableSeatName(const Segment& segment, int seat);

bool tableSeatIsComputer(const Segment& segment, int seat);

}  // namespace pp
