// Waiting for the window's next event, or until a timeout, in whichever way
// SDL's video driver lets the process sleep.
#pragma once

#include <SDL_events.h>

namespace pp {

// A timeout of no end: until an event comes.
inline constexpr int kNoTimeout = -1;

// The sooner of two timeouts, either of them possibly kNoTimeout.
int soonest(int a_ms, int b_ms);

// True when SDL's current video driver sleeps in the system until an event
// comes.
bool driverWaits();

// The next event into `event`, waiting up to `timeout_ms`; false when none
// came.
bool waitForEvent(SDL_Event& event, int timeout_ms, bool driver_waits);

// Waits up to `timeout_ms` for an event, then hands it and every one queued
// behind it to `handle`.
template <typename Handle>
void takeEvents(int timeout_ms, bool driver_waits, Handle&& handle) {
  SDL_Event event;
  if (!waitForEvent(event, timeout_ms, driver_waits)) return;
  handle(event);
  while (SDL_PollEvent(&event)) handle(event);
}

}  // namespace pp
