// What the run-time's own files share: the attached segment and the seams of
// the running process.
#pragma once

#include <cstdint>

#include "runtime/segment.h"

namespace pp::detail {

Segment& seg();
// In-process test use: waits and ends throw ProgramStop.
bool inProcess();

// The clock seam: real time in the window, virtual time in the test console.
std::int64_t nowMicros();
void sleepUntilMicros(std::int64_t when_us);

// Marks the picture as changed for the host.
inline void touchVideo() {
  seg().video_generation.fetch_add(1, std::memory_order_release);
}

// Paints one character at the cursor cell in the current colours.
void putCharacter(std::uint8_t character);

}  // namespace pp::detail
