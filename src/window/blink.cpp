// The phase of blinking text at a moment, and the time to its next turn.
#include "window/blink.h"

namespace pp {

bool blinkVisible(std::uint64_t now_ms) {
  return (now_ms / kBlinkPhase_ms) % 2 == 0;
}

int untilBlinkTurn_ms(std::uint64_t now_ms) {
  return static_cast<int>(kBlinkPhase_ms - now_ms % kBlinkPhase_ms) + 1;
}

}  // namespace pp
