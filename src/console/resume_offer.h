// What the console does before the chain's first program when it keeps an
// unfinished game: the offer screen and its keys, and then the program the
// chain starts with.
#pragma once

#include <optional>
#include <string>

#include "console/snapshot_place.h"

namespace pp {

class ResumeOffer {
 public:
  // Shows the offer of `found`'s snapshot, or why it could not be read.
  ResumeOffer(Segment& segment, SnapshotPlace& place, FoundSnapshot found);

  // Whether the store found anything to offer or to report.
  static bool needed(const FoundSnapshot& found) {
    return found.snapshot.has_value() || found.unreadable();
  }

  // A key pressed on the offer. Nothing while the offer stays; else the
  // program the chain starts with: the saved one with its snapshot restored
  // ("R"), or "PAWNS" for a new game ("N", which removes the snapshot, or any
  // key after an unreadable one).
  std::optional<std::string> answer(const KeyCode& key);

 private:
  Segment& segment_;
  SnapshotPlace& place_;
  FoundSnapshot found_;
};

}  // namespace pp
