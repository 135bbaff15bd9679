// The keeper's copy at each program start and its writer thread.
#include "keeping/keeper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace pp {
namespace {

constexpr int kWriterNiceness = 10;

}  // namespace

SnapshotKeeper::SnapshotKeeper(SnapshotStore& store)
    : store_(store), writer_([this] { writeLoop(); }) {}

SnapshotKeeper::~SnapshotKeeper() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void SnapshotKeeper::programStarted(const Segment& segment, std::string_view program) {
  const Keeping keeping = keepingAt(segment.game, program);
  if (keeping == Keeping::Forget) gameOver();
  if (keeping != Keeping::Keep) return;
  {
    // The program waits meanwhile: a copy into memory already made, no more.
    std::lock_guard lock(mutex_);
    if (!pending_) pending_ = spare_ ? std::move(spare_) : std::make_unique<Snapshot>();
    takeSnapshotInto(*pending_, segment, program);
  }
  changed_.notify_all();
}

void SnapshotKeeper::gameOver() {
  std::unique_lock lock(mutex_);
  pending_.reset();
  changed_.wait(lock, [this] { return !writing_; });
  store_.remove();
}

void SnapshotKeeper::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

bool SnapshotKeeper::busy() {
  std::lock_guard lock(mutex_);
  return pending_ || writing_;
}

std::string SnapshotKeeper::takeNewFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(unsaid_error_, {});
}

void SnapshotKeeper::writeLoop() {
  // The programs and the window come first; the disk can wait a little.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWriterNiceness);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stop_; });
    if (!pending_) return;
    std::unique_ptr<Snapshot> snapshot = std::move(pending_);
    writing_ = true;
    lock.unlock();
    std::string why;
    const bool written = store_.write(*snapshot, &why);
    lock.lock();
    spare_ = std::move(snapshot);
    writing_ = false;
    // A lasting failure (a full disk) is said once, not at every hand-over:
    // again only after a snapshot was kept meanwhile. Its words may differ
    // from one write to the next (each has a temporary file of its own).
    if (!written && !failing_) {
      std::fprintf(stderr, "pawns: the game in progress is not kept: %s\n", why.c_str());
      unsaid_error_ = why;
    }
    failing_ = !written;
    changed_.notify_all();
  }
}

}  // namespace pp
