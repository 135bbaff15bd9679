// The main program's sound effects: capture, dice shake and dice roll.
#pragma once

namespace pp {

void captureSound();
// Four chirps, each waiting the given busy-wait passes after its two tones.
void shakeSound(int first_wait_passes, int second_wait_passes);
void rollSound();

}  // namespace pp
