// Shaking, rolling and drawing the two dice in the board's dice box.
#pragma once

namespace pp {

struct DiceRoll {
  int first;
  int second;
};

// The shake waits are in busy-wait passes (the dice-shake speed).
DiceRoll shakeDice(int first_wait_passes, int second_wait_passes);
void rollDice(int& first, int& second);

}  // namespace pp
