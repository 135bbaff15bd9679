// The console host: the window, the speaker and the keyboard for the chain of
// programs, until the chain ends or the window is closed.
#pragma once

#include "console/host_chain.h"
#include "console/host_options.h"
#include "console/snapshot_store.h"
#include "runtime/segment.h"

namespace pp {

// How the host starts its chain: `first` on a new game, or the program of
// the game kept in `store` when the player resumes it.
struct HostStart {
  int fd;
  FirstProgram first;
  SnapshotStore* store;    // nullptr: this game keeps no snapshot
  SnapshotKeeper* keeper;  // idem
};

// Opens the window, offers a kept game if there is one, starts the chain and
// runs the host until it ends. Returns the chain's exit status: the last
// program's, 128 + signal when it was killed, 0 when the window was closed.
int runConsoleHost(Segment& segment, const HostStart& start, const HostOptions& options);

}  // namespace pp
