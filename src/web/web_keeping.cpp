// The page's side of keeping a game in progress: the snapshot to keep as a
// program starts, whether the chain's end is the game's, and the offer of a
// kept game before the first program. The page keeps the bytes in the
// browser's storage; the decisions and the offer are the window's own.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "console/resume_offer.h"
#include "runtime/page_console.h"
#include "runtime/program.h"

namespace pp {
namespace {

// Far too large for the stack of an instance.
Snapshot g_snapshot;
std::string g_encoded;
FoundSnapshot g_found;

EM_JS(void, pp_js_forget_snapshot, (), { Module["ppConsole"].forgetSnapshot(); });
EM_JS(int, pp_js_set_snapshot_aside, (const char* name),
      { return Module["ppConsole"].setSnapshotAside(UTF8ToString(name)); });

SetAside setAsideInPage(const std::string& name) {
  switch (pp_js_set_snapshot_aside(name.c_str())) {
    case 1:
      return SetAside::Kept;
    case 0:
      return SetAside::NameTaken;
    default:
      return SetAside::Failed;
  }
}

// The first free damaged name the page's storage moved it to; empty when
// none.
std::string setAsideDamaged() {
  for (int n = 1; n <= kMaxKeptDamaged; ++n) {
    const std::string name = damagedSnapshotName(n);
    const SetAside result = setAsideInPage(name);
    if (result == SetAside::Kept) return name;
    if (result != SetAside::NameTaken) break;
  }
  return {};
}

}  // namespace
}  // namespace pp

using namespace pp;

extern "C" {

// The snapshot to keep as `program` starts on the instance's segment, when
// the chain is inside a game: its length (0: nothing to keep; at a win what
// was kept goes); the bytes from pp_web_snapshot_bytes.
EMSCRIPTEN_KEEPALIVE int pp_web_snapshot_to_keep(const char* program) {
  const Segment& segment = *instanceSegment();
  const Keeping keeping = keepingAt(segment.game, program);
  if (keeping == Keeping::Forget) pp_js_forget_snapshot();
  if (keeping != Keeping::Keep) return 0;
  takeSnapshotInto(g_snapshot, segment, program);
  g_encoded = encodeSnapshot(g_snapshot);
  return static_cast<int>(g_encoded.size());
}
EMSCRIPTEN_KEEPALIVE const char* pp_web_snapshot_bytes() {
  return g_encoded.data();
}

EMSCRIPTEN_KEEPALIVE int pp_web_game_over(int status) {
  return endedThroughEndScreen(*instanceSegment(), status) ? 1 : 0;
}

// Runs in an instance of its own, on the fresh segment, as a program would:
// shows the kept `bytes` (or why they cannot be used, set aside) and leaves
// through a hand-over to the program the chain starts with.
EMSCRIPTEN_KEEPALIVE void pp_web_offer(const char* bytes, int length) {
  FoundSnapshot& found = g_found;
  found = readKeptSnapshot(std::string_view(bytes, static_cast<std::size_t>(length)));
  if (found.unreadable()) {
    // The player finds it under the page's storage key, not as a file.
    const std::string kept_as = setAsideDamaged();
    if (!kept_as.empty()) found.kept_as = "pawns-parade/" + kept_as + " in the browser's storage";
    std::fprintf(stderr, "pawns: the kept game in the browser's storage cannot be read: %s\n",
                 found.problem.c_str());
  }
  if (found.over) pp_js_forget_snapshot();
  Segment& segment = *instanceSegment();
  attachConsole(segment);
  const KeptGameChoice choice = found.any() ? askAboutKeptGame(found) : KeptGameChoice::NewGame;
  if (choice == KeptGameChoice::ThrowAway) pp_js_forget_snapshot();
  web::handOver(firstProgramAfter(choice, found, segment));
}

}  // extern "C"
