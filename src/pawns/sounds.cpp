// The tones of the capture, dice-shake and dice-roll effects.
#include "pawns/sounds.h"

#include "runtime/runtime.h"

namespace pp {
namespace {

bool soundIsOn() {
  return record().soundOff == 0;
}

}  // namespace

void captureSound() {
  if (!soundIsOn()) {
    return;
  }
  playTone(65, 10);
  busyWait(100, Counter::Real);
  playTone(40, 20);
  busyWait(75000, Counter::Integer32);
}

void shakeSound(int first_wait_passes, int second_wait_passes) {
  if (!soundIsOn()) {
    return;
  }
  for (int chirp = 0; chirp < 4; ++chirp) {
    playTone(13000, 1);
    busyWait(first_wait_passes, Counter::Real);
    playTone(15000, 2);
    busyWait(second_wait_passes, Counter::Real);
  }
}

void rollSound() {
  if (!soundIsOn()) {
    return;
  }
  // Steps of 30 end on 2080 Hz; 2100 itself is never played.
  for (int frequency_hz = 550; frequency_hz <= 2100; frequency_hz += 30) {
    playTone(frequency_hz, 150.0 / frequency_hz);
  }
}

}  // namespace pp
