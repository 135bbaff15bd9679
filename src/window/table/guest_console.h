// The window as a guest at an online table: no program runs under it; it
// shows the host's picture, plays the host's tones and sends its keys, until
// the window is closed.
#pragma once

namespace pp {

struct Segment;
struct HostOptions;

// Returns 0 when the window was closed, 1 when no window could be opened or
// the relay's client could not start.
int runTableGuest(Segment& segment, const HostOptions& options);

}  // namespace pp
