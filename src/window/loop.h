// The console host: the window, the speaker and the keyboard for the chain of
// programs, until the chain ends or the window is closed.
#pragma once

#include <sys/types.h>

namespace pp {

struct Segment;
struct HostOptions;
class StartGate;

// Runs the host for the chain whose programs run as process `program` (a
// hand-over keeps the process), which waits at `gate` until a window can be
// shown. Returns the chain's exit status: the last program's, 128 + signal
// when it was killed, 0 when the window was closed, 1 when no window could
// be opened.
int runConsoleHost(Segment& segment, pid_t program, StartGate& gate, const HostOptions& options);

}  // namespace pp
