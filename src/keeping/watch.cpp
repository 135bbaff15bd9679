// Holding each program at its start while the keeper copies the segment.
#include "keeping/watch.h"

namespace pp {

SnapshotWatch::SnapshotWatch(Segment& segment, SnapshotKeeper& keeper)
    : segment_(segment), keeper_(keeper) {
  segment_.hold_at_start.store(1);
  thread_ = std::thread([this] { watch(); });
}

SnapshotWatch::~SnapshotWatch() {
  segment_.hold_at_start.store(0);
  stop_.store(true);
  segment_.state_signal.fetch_add(1);
  futexWakeAll(segment_.state_signal);
  thread_.join();
  if (segment_.held.load()) releaseHeldProgram(segment_);
}

void SnapshotWatch::watch() {
  for (;;) {
    // Read before the flags: a change after it ends the wait below.
    const std::uint32_t seen = segment_.state_signal.load();
    if (stop_.load()) return;
    if (segment_.held.load()) {
      keeper_.programStarted(segment_, runningProgram(segment_));
      releaseHeldProgram(segment_);
      continue;
    }
    futexWait(segment_.state_signal, seen);
  }
}

}  // namespace pp
