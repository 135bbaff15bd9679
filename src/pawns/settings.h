// The two settings of the main menu: the dice-shake speed and the sound.
#pragma once

#include <optional>

namespace pp {

// The dice-shake speed: its two busy waits, in passes of the busy-wait's
// real-number counter. Each chirp of the shake waits first_wait_passes after
// its first tone and second_wait_passes after its second; SPEED.DAT holds
// them in this order.
struct DiceSpeed {
  int first_wait_passes;
  int second_wait_passes;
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
