// Finding a kept snapshot at a start and setting a damaged one aside.
#include "console/snapshot_place.h"

namespace pp {
namespace {

// Bounds the search for a free name, so a `set_aside` that keeps answering NameTaken cannot loop
// for ever.
constexpr int kMaxKeptDamaged = 1000;

}  // namespace

FoundSnapshot readKeptSnapshot(std::string_view bytes, const SetAsideAs& set_aside) {
  DecodedSnapshot decoded = decodeSnapshot(bytes);
  if (!decoded.snapshot) return unusableSnapshot(std::move(decoded.problem), set_aside);
  FoundSnapshot found;
  found.snapshot = std::move(decoded.snapshot);
  return found;
}

FoundSnapshot unusableSnapshot(std::string problem, const SetAsideAs& set_aside) {
  FoundSnapshot found;
  found.problem = std::move(problem);
  // With ".damaged-1" and ".damaged-2" taken, the third try keeps it as ".damaged-3". Failed ends
  // the search at once; then, as when the names run out, `kept_as` stays empty.
  for (int n = 1; n <= kMaxKeptDamaged; ++n) {
    const std::string name = std::string(kSnapshotName) + ".damaged-" + std::to_string(n);
    const SetAside result = set_aside(name);
    if (result == SetAside::Kept) found.kept_as = name;
    if (result != SetAside::NameTaken) break;
  }
  return found;
}

}  // namespace pp
