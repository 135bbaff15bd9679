// Offering the kept game in the chain's first process: read, offered,
// restored or thrown away, in that order and nothing called back.
#include "keeping/first_program.h"

#include <cstdio>

#include "console/resume_offer.h"
#include "keeping/store.h"
#include "runtime/program_names.h"

namespace pp {

std::string offerKeptGame(Segment& segment) {
  SnapshotStore store(snapshotFolder());
  const FoundSnapshot found = store.load();
  if (found.over) store.remove();
  if (!found.any()) return std::string(kPawnsProgram);
  if (found.unreadable())
    std::fprintf(stderr, "pawns: the kept game in %s cannot be read: %s\n", store.folder().c_str(),
                 found.problem.c_str());
  const KeptGameChoice choice = askAboutKeptGame(found);
  if (choice == KeptGameChoice::ThrowAway) store.remove();
  return firstProgramAfter(choice, found, segment);
}

}  // namespace pp
