// Any bytes as a snapshot file: the reader never crashes and either refuses
// them with a reason or gives a snapshot that the game could have left (the
// program pawns or the current player's move program, the current player and
// the turn index within the players, a name for each player and for no one
// else), which writes back to the same bytes and draws its offer. The first byte chooses
// whether the rest is the whole file or a payload given its true header and
// check sum, so that the checks behind the check sum are reached too.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/offer_screen.h"
#include "console/snapshot.h"
#include "testing/test_console.h"

namespace {

void putU32(std::string& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
}

std::string withHeader(std::string_view payload) {
  std::string file = "PAWNSNAP";
  putU32(file, pp::kSnapshotVersion);
  putU32(file, static_cast<std::uint32_t>(payload.size()));
  file.append(payload);
  putU32(file, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(payload.data()),
                                                static_cast<uInt>(payload.size()))));
  return file;
}

bool couldHaveBeenLeft(const pp::Snapshot& s) {
  const pp::GameRecord& r = s.record;
  if (r.playerCount < 2 || r.playerCount > 4) return false;
  if (r.currentPlayer < 1 || r.currentPlayer > r.playerCount) return false;
  if (r.turnIndex < 0 || r.turnIndex >= r.playerCount) return false;
  if (s.program != "PAWNS" && s.program != "HOPPER" + std::to_string(r.currentPlayer)) return false;
  for (int player = 1; player <= 4; ++player)
    if ((r.playerName[player - 1].length > 0) != (player <= r.playerCount)) return false;
  return true;
}

pp::TestConsole& console() {
  static pp::TestConsole* console = [] {
    auto* made = new pp::TestConsole(1);
    made->attachHere();
    return made;
  }();
  return *console;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  console();
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = data[0] % 2 == 0 ? withHeader(rest) : std::string(rest);
  const pp::DecodedSnapshot decoded = pp::decodeSnapshot(bytes);
  if (!decoded.snapshot) {
    if (decoded.problem.empty()) std::abort();
    return 0;
  }
  if (!couldHaveBeenLeft(*decoded.snapshot)) std::abort();
  if (pp::encodeSnapshot(*decoded.snapshot) != bytes) std::abort();
  pp::showOffer(decoded.snapshot->record);
  return 0;
}
