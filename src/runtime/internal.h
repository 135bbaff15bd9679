// What the run-time's own files share: the attached segment, its backend and
// the process side of waiting and stopping.
#pragma once

#include <cstdint>

#include "runtime/backend.h"
#include "runtime/segment.h"

namespace pp::detail {

Segment& seg();
const Backend& backend();

// A program in a process of its own: waits on the key signal, announced to
// the console; a stop execs the next program or ends the chain.
void waitForKeySignal(std::uint32_t seen);
[[noreturn]] void stopProcess(const ProgramStop& stop);

// Marks the picture as changed for the host.
inline void touchVideo() {
  seg().video_generation.fetch_add(1, std::memory_order_release);
}

// Paints one character at the cursor cell in the current colours.
void putCharacter(std::uint8_t character);

}  // namespace pp::detail
