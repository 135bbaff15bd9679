// Keeps the snapshot of the game in progress up to date as the programs of
// the chain start. The copy is taken while the program is held at its start;
// the file is written by a thread of its own, so a hand-over never waits for
// the disk.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "keeping/store.h"

namespace pp {

class SnapshotKeeper {
 public:
  explicit SnapshotKeeper(SnapshotStore& store);
  ~SnapshotKeeper();  // finishes the write in hand
  SnapshotKeeper(const SnapshotKeeper&) = delete;
  SnapshotKeeper& operator=(const SnapshotKeeper&) = delete;

  // `program` starts on this segment and has done nothing yet.
  void programStarted(const Segment& segment, std::string_view program);
  // The game is won, or the chain ended through the end screen: the game is
  // over, its snapshot goes.
  void gameOver();
  // Waits until every snapshot handed in is on disk.
  void flush();
  // A snapshot handed in is not yet written.
  bool busy();
  // Why the game has just stopped being kept (a full disk), once for each
  // lasting failure; empty when there is nothing new to say.
  std::string takeNewFailure();

 private:
  void writeLoop();

  SnapshotStore& store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Snapshot> pending_;  // only the newest is worth writing
  std::unique_ptr<Snapshot> spare_;    // the one written last, to copy into next
  bool writing_ = false;
  bool stop_ = false;
  bool failing_ = false;
  std::string unsaid_error_;
  std::thread writer_;
};

}  // namespace pp
