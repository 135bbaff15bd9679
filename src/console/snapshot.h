// A snapshot of the console between two programs of the chain: what the next
// program finds when it starts (the record, the picture and the screen mode)
// and its name. The programs keep nothing else across a hand-over, so
// starting that program on a restored snapshot goes on with the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/segment.h"

namespace pp {

struct Snapshot {
  std::string program;  // "PAWNS", "HOPPER1" to "HOPPER4"
  GameRecord record{};
  // Only the picture of `screen.mode` is kept: selecting the other mode
  // clears it.
  Screen screen{};

  bool operator==(const Snapshot&) const;
};

// The file: "PAWNSNAP", the format version, the payload's length, the
// payload, and a CRC-32 of the payload; numbers little-endian.
constexpr std::uint32_t kSnapshotVersion = 1;

Snapshot takeSnapshot(const Segment& segment, std::string_view program);
// The same into a snapshot kept for it, with nothing allocated.
void takeSnapshotInto(Snapshot& snapshot, const Segment& segment, std::string_view program);
// Puts the record and the screen back.
void restoreSnapshot(Segment& segment, const Snapshot& snapshot);

// What a console does with the game it keeps as `program` starts on this
// record. Inside a game (a move program, or pawns back from one) it keeps a
// snapshot; at a win the game is over, and what it kept goes; a first start
// of pawns, its title screens, menu and setup are no game yet.
enum class Keeping { Leave, Keep, Forget };
Keeping keepingAt(const GameRecord& record, std::string_view program);
// Whether the chain that ended with `exit_status` left through the end
// screen: the game is over and its snapshot goes.
bool endedThroughEndScreen(const Segment& segment, int exit_status);

std::string encodeSnapshot(const Snapshot& snapshot);

struct DecodedSnapshot {
  std::optional<Snapshot> snapshot;
  std::string problem;  // one line, when there is no snapshot
};
// Never trusts the bytes: a short, foreign, other-version or damaged file, or
// one with values the game never writes, gives the problem instead.
DecodedSnapshot decodeSnapshot(std::string_view bytes);

}  // namespace pp
