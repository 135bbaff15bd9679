// What one game keeps of itself while its window is open: the lock on the
// state folder, the keeper that writes its snapshots and the watch that holds
// each program at its start for the copy. Without the lock (another game
// runs, there is no home folder) it keeps nothing and says so on the
// terminal.
#pragma once

#include <optional>
#include <string>

#include "keeping/watch.h"

namespace pp {

class GameKeeping {
 public:
  explicit GameKeeping(Segment& segment);
  GameKeeping(const GameKeeping&) = delete;
  GameKeeping& operator=(const GameKeeping&) = delete;

  // nullptr when this game keeps nothing.
  SnapshotStore* store() { return keeper_ ? &store_ : nullptr; }
  SnapshotKeeper* keeper() { return keeper_ ? &*keeper_ : nullptr; }
  // Why this game keeps nothing; empty when it keeps its game.
  const std::string& notKept() const { return not_kept_; }

 private:
  SnapshotStore store_;
  std::optional<SnapshotKeeper> keeper_;
  std::optional<SnapshotWatch> watch_;
  std::string not_kept_;
};

}  // namespace pp
