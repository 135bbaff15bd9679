// The colours that belong to each player.
#pragma once

namespace pp {

int playerColour(int player);  // player 1 to 4: 14, 10, 9, 13
int textColour(int player);    // player 1 to 4: 10, 14, 13, 9

}  // namespace pp
