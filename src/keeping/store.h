// Where the snapshot of a game in progress is kept: one file in the user's
// state folder, written atomically, guarded by a lock so that a second game
// started meanwhile never overwrites the first one's.
#pragma once

#include <string>

#include "console/kept_snapshot.h"

namespace pp {

// $XDG_STATE_HOME/pawns-parade, or ~/.local/state/pawns-parade when the
// variable is unset, empty or no absolute path. Empty when there is no home.
std::string snapshotFolder();

class SnapshotStore {
 public:
  static constexpr const char* kFileName = kSnapshotName;

  explicit SnapshotStore(std::string folder);
  ~SnapshotStore();
  SnapshotStore(const SnapshotStore&) = delete;
  SnapshotStore& operator=(const SnapshotStore&) = delete;

  // Creates the folder and takes its lock for as long as the store lives.
  // False, with the reason, when another game holds it or the folder cannot
  // be made.
  bool lock(std::string* why);
  const std::string& folder() const { return folder_; }
  std::string path() const;

  // Temporary file, flushed, renamed over the old one: a crash leaves either
  // snapshot whole. False, with the reason, when it could not be written.
  bool write(const Snapshot& snapshot, std::string* why);

  using Found = FoundSnapshot;
  // The snapshot, if one is kept; a damaged one is moved aside under a new
  // name (never over another) and reported instead. Needs no lock: the
  // chain's first process reads what its host's lock guards.
  Found load();
  // The game is over or thrown away.
  void remove();

 private:
  // The first free damaged name it was moved to; empty when none.
  std::string setAside();
  std::string setAsideUnderAFreshName();

  std::string folder_;
  int lock_fd_ = -1;
};

}  // namespace pp
