// Reading the kept bytes of an unfinished game, and the names a damaged one
// is set aside under.
#include "console/kept_snapshot.h"

namespace pp {

FoundSnapshot readKeptSnapshot(std::string_view bytes) {
  DecodedSnapshot decoded = decodeSnapshot(bytes);
  FoundSnapshot found;
  found.over = decoded.snapshot &&
               keepingAt(decoded.snapshot->record, decoded.snapshot->program) == Keeping::Forget;
  if (!found.over) found.snapshot = std::move(decoded.snapshot);
  found.problem = std::move(decoded.problem);
  return found;
}

std::string damagedSnapshotName(int n) {
  return std::string(kSnapshotName) + ".damaged-" + std::to_string(n);
}

}  // namespace pp
