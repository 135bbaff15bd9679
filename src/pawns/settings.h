// The two settings of the main menu: the dice-shake speed and the sound.
#pragma once

#include <optional>

#include "pawns/dice_speed.h"

namespace pp {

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
