// Where a console keeps the snapshot of an unfinished game (a file in the
// state folder natively, the browser's storage in the page), what it finds
// there at a start, and how it sets a damaged one aside for a bug report.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/snapshot.h"

namespace pp {

inline constexpr const char* kSnapshotName = "game.snapshot";

struct FoundSnapshot {
  std::optional<Snapshot> snapshot;
  // A snapshot that could not be used: why, and the name it was moved to.
  std::string problem;
  std::string kept_as;
  bool unreadable() const { return !problem.empty(); }
};

enum class SetAside { Kept, NameTaken, Failed };
// Moves the kept snapshot to `name`, never over another.
using SetAsideAs = std::function<SetAside(const std::string& name)>;

// What the kept `bytes` hold: the snapshot, or why it cannot be used, the
// bytes then set aside.
FoundSnapshot readKeptSnapshot(std::string_view bytes, const SetAsideAs& set_aside);
// A snapshot that cannot be used at all, set aside under the first free name
// of "game.snapshot.damaged-N"; left where it is when none can be had.
FoundSnapshot unusableSnapshot(std::string problem, const SetAsideAs& set_aside);

class SnapshotPlace {
 public:
  // The game is over or thrown away.
  virtual void remove() = 0;

 protected:
  ~SnapshotPlace() = default;
};

}  // namespace pp
