// A futex word of the segment turned into SDL events for the host's loop, so
// the loop sleeps in SDL and still wakes when the program signals.
#pragma once

#include <SDL_events.h>

#include <atomic>
#include <cstdint>

namespace pp {

// Until `stop`, pushes one event of `type` for each change of `word`; while
// one is `pending` (not yet taken by the loop) a change adds no other. Runs
// on a thread of its own; whoever sets `stop` changes the word to end it.
void postEventOnEachChange(std::atomic<std::uint32_t>& word, Uint32 type,
                           const std::atomic<bool>& stop, std::atomic<bool>& pending);

}  // namespace pp
