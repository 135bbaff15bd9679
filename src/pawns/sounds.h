// The main program's sound effects: capture, dice shake and dice roll.
#pragma once

namespace pp {

void captureSound();
// Four chirps, each waiting the given busy-wait passes after its two tones.
void shakeSound(int speed_a_passes, int speed_b_passes);
void rollSound();

}  // namespace pp
