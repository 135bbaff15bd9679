// Holding each program at its start while the keeper copies the segment.
#include "keeping/watch.h"

namespace pp {

SnapshotWatch::SnapshotWatch(Segment& segment, SnapshotKeeper& keeper)
    : segment_(segment), keeper_(keeper) {
  holdEachStart(segment_, true);
  thread_ = std::thread([this] { watch(); });
}

SnapshotWatch::~SnapshotWatch() {
  holdEachStart(segment_, false);
  stop_.store(true);
  signalStateChange(segment_);
  thread_.join();
  if (programHeld(segment_)) releaseHeldProgram(segment_);
}

void SnapshotWatch::watch() {
  for (;;) {
    // Read before the flags: a change after it ends the wait below.
    const std::uint32_t seen = stateSeen(segment_);
    if (stop_.load()) return;
    if (programHeld(segment_)) {
      keeper_.programStarted(segment_, runningProgram(segment_));
      releaseHeldProgram(segment_);
      continue;
    }
    waitForStateChange(segment_, seen);
  }
}

}  // namespace pp
