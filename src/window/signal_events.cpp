// Turning a futex word of the segment into SDL events for the host's loop.
#include "window/signal_events.h"

#include "runtime/segment.h"

namespace pp {

void postEventOnEachChange(std::atomic<std::uint32_t>& word, Uint32 type,
                           const std::atomic<bool>& stop, std::atomic<bool>& pending) {
  std::uint32_t seen = word.load();
  while (!stop.load()) {
    futexWait(word, seen);
    const std::uint32_t now = word.load();
    if (now == seen) continue;
    seen = now;
    if (pending.exchange(true)) continue;  // one event in the queue is enough
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  }
}

}  // namespace pp
