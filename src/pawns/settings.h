// The two settings of the main menu: the dice-shake speed and the sound.
#pragma once

#include <optional>

namespace pp {

// The two waits of the dice shake (speedA, speedB), in passes of the
// busy-wait's real-number counter: each chirp waits speedA after its first
// tone and speedB after its second.
struct DiceSpeed {
  int speed_a_passes;
  int speed_b_passes;
  bool operator==(const DiceSpeed&) const = default;
};

// The shake waits in force for this run of the program.
DiceSpeed& diceSpeed();

// The speed of a choice "A" (fastest) to "G" (slowest); nullopt for any other.
std::optional<DiceSpeed> speedForChoice(char choice);

// The "D" choice: asks for "A" to "G", puts the speed in force and saves it.
void setDiceSpeed();

// The "S" choice: shows the toggle screen and flips the sound setting.
void toggleSound();

// soundOff by the parity of soundToggleCount (10 wraps to 0).
void applySoundToggle();

}  // namespace pp
