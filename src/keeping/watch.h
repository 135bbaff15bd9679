// The console's side of the hold at each program's start: while the program
// waits, the keeper copies what it finds, then the program goes on.
#pragma once

#include <atomic>
#include <thread>

#include "keeping/keeper.h"

namespace pp {

class SnapshotWatch {
 public:
  // Every program started from now on is held at its start until served.
  SnapshotWatch(Segment& segment, SnapshotKeeper& keeper);
  ~SnapshotWatch();  // no more holds; a program held now goes on
  SnapshotWatch(const SnapshotWatch&) = delete;
  SnapshotWatch& operator=(const SnapshotWatch&) = delete;

 private:
  void watch();

  Segment& segment_;
  SnapshotKeeper& keeper_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pp
