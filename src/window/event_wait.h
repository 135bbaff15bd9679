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

}  // namespace pp
