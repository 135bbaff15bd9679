/*
 * Runs a thread that shows the segment to a keeper when a program is held at its start, then
 * releases that program. The thread sleeps on `state_signal` and takes the program's name from the
 * newest entry of the chain log, a ring. The destructor stops new holds before it ends the thread.
 */
#include "console/snapshot_watch.h"

#include <cstring>
#include <string>

namespace pp {
namespace {

std::string runningProgram(const Segment& segment) {
  const std::uint32_t n = segment.chain_length.load();
  if (n == 0) return {};
  const ProgramName& name = segment.chain_log[(n - 1) % Segment::kChainLogSize];
  return std::string(name.text, strnlen(name.text, sizeof name.text));
}

}  // namespace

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
  // A program held after the thread's last look has nobody else left to release it.
  if (segment_.held.load()) release();
}

void SnapshotWatch::watch() {
  for (;;) {
    // Read before the flags: a change after it ends the wait below.
    const std::uint32_t seen = segment_.state_signal.load();
    if (stop_.load()) return;
    if (segment_.held.load()) {
      keeper_.programStarted(segment_, runningProgram(segment_));
      release();
      continue;
    }
    futexWait(segment_.state_signal, seen);
  }
}

void SnapshotWatch::release() {
  segment_.held.store(0);
  segment_.release_signal.fetch_add(1);
  futexWakeAll(segment_.release_signal);
}

}  // namespace pp
