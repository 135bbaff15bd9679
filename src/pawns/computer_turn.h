// A computer player's turn goes through the very prompts a person answers:
// it waits a moment at each, then presses its keys.
#pragma once

#include "computer/seat.h"

namespace pp {

// Who plays the current player's seat, by its name.
computer::Seat currentSeat();
// Who plays a player's seat (1 to 4), by its name.
computer::Seat seatOf(int player);

// The computer's moment at its turn box: true when a person pressed ESC
// meanwhile, the one key of theirs that counts during a computer's turn.
bool escapeAtComputerTurnBox();
// The key that ends a wait, after the computer's pause.
void pressKeyForComputer();
// Once a turn box of `seat` shows after a turn of `previous`, the keys
// pressed before it, while the last move was drawn too, are not its
// player's: they are dropped, but for the ESC a person may press in their
// own turn to end the game at a computer's turn box.
void dropKeysOfTheLastTurn(computer::Seat previous, computer::Seat seat);
// The computer's choice, typed into the piece prompt and ended with Enter.
void typeComputerChoice(computer::Seat seat);

}  // namespace pp
