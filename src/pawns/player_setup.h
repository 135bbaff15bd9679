// Player setup: how many play, and their names.
#pragma once

namespace pp {

// Asks until 2, 3 or 4 is typed; leaves it in playerCount and the panel black.
void askPlayerCount();

// Asks the name of players 1 to playerCount (1 to 9 characters each), then
// shows all four names upper-cased in the player list.
void askPlayerNames();

}  // namespace pp
