#pragma once

namespace pp {

void captureSound();
void shakeSound(int first_delay, int second_delay);
void rollSound();

}  // namespace pp
