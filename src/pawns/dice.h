// Shaking, rolling and drawing the two dice in the board's dice box.
#pragma once

namespace pp {

struct DiceRoll {
  int first;
  int second;
};

// The shake waits are in busy-wait passes (the dice-shake speed).
DiceRoll shakeDice(int speed_a_passes, int speed_b_passes);
void rollDice(int& first, int& second);

}  // namespace pp
