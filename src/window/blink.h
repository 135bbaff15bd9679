// The blink of blinking text: on and off for 16 frames of a 60 Hz monitor
// each, on the window's clock.
#pragma once

#include <cstdint>

namespace pp {

inline constexpr std::uint64_t kBlinkPhase_ms = 267;

bool blinkVisible(std::uint64_t now_ms);

// Until the next turn of the phase, and a millisecond past it, so a wake-up
// then finds the new phase.
int untilBlinkTurn_ms(std::uint64_t now_ms);

}  // namespace pp
