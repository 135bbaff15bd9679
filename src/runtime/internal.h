// What the run-time's own files share: the attached segment, its backend and
// the process side of waiting and stopping.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/backend.h"
#include "runtime/segment.h"

namespace pp::detail {

Segment& seg();
const Backend& backend();

// A program in a process of its own: waits on the key signal, announced to
// the console; a stop execs the next program or ends the chain.
void waitForKeySignal(std::uint32_t seen);
// A program in a process of its own on a console that reads every tone:
// says so to the console and waits until it has read the tone ring.
void waitForToneRoom(std::uint32_t seen);
[[noreturn]] void stopProcess(const ProgramStop& stop);

// The steps of a stop every console shares: the report to standard error,
// into the segment and onto the screen, with `closing` (the key that closes
// it on this console) below it on the screen; the end of the chain made known.
void reportError(const std::string& report, std::string_view closing);
void markChainEnded(int status);

// Marks the picture as changed for the host.
inline void touchVideo() {
  seg().video_generation.fetch_add(1, std::memory_order_release);
}

// Paints one character at the cursor cell in the current colours.
void putCharacter(std::uint8_t character);

}  // namespace pp::detail
