// What a console finds kept of an unfinished game at its start (a file in the
// state folder natively, the browser's storage in the page): the snapshot, or
// why it cannot be used and the name it is set aside under for a bug report.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/snapshot.h"

namespace pp {

inline constexpr const char* kSnapshotName = "game.snapshot";

struct FoundSnapshot {
  std::optional<Snapshot> snapshot;
  // A snapshot that could not be used: why, and the name it was moved to
  // (empty when it could not be moved).
  std::string problem;
  std::string kept_as;
  // A won game that an earlier version kept: nothing to offer, and it goes.
  bool over = false;
  bool unreadable() const { return !problem.empty(); }
  // Anything to offer or to report before the first program.
  bool any() const { return snapshot.has_value() || unreadable(); }
};

// The kept bytes: the snapshot, or why they cannot be used.
FoundSnapshot readKeptSnapshot(std::string_view bytes);

// A damaged snapshot is moved to the first free name of
// "game.snapshot.damaged-N", never over another, N from 1 up to this.
inline constexpr int kMaxKeptDamaged = 1000;
std::string damagedSnapshotName(int n);
// How one try of moving it to a name went.
enum class SetAside { Kept, NameTaken, Failed };

}  // namespace pp
