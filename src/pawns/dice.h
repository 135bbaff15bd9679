#pragma once

namespace pp {

struct DiceRoll {
  int first;
  int second;
};

DiceRoll shakeDice(int speed_a, int speed_b);
void rollDice(int& first, int& second);

}  // namespace pp
