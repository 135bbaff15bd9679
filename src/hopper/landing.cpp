#include "hopper/landing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "hopper/square.h"
#include "hopper/track.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/piece.h"

namespace pp::inline HOPPER_NAMESPACE {
namespace {

using Positions = std::array<std::int16_t, 16>;

struct Hit {
  int player;
  int letter;
};

// The landing square in the numbering of player `other`: 5 to 44.
int positionFor(int other, int landing) {
  const int shift = ringIndexOf(kOwnPlayer, landing) - board::cornerOf(other).entry_ring_index;
  return kEntrySquare + (shift + board::kRingSquares) % board::kRingSquares;
}

std::optional<int> pieceAt(const Positions& snapshot, int player, int position) {
  for (int letter = 0; letter < kLetters; ++letter) {
    if (snapshot[pieceIndex(player, letter)] == position) return letter;
  }
  return std::nullopt;
}

// Other players in ascending order, A to D; on a player's entry square its
// pieces back from a lap (45) come after those that just entered (5).
std::optional<Hit> findCapture(const Positions& snapshot, int landing) {
  for (int other = 1; other <= kPlayerCount; ++other) {
    if (other == kOwnPlayer) continue;
    const int position = positionFor(other, landing);
    if (auto letter = pieceAt(snapshot, other, position)) return Hit{other, *letter};
    if (position == kEntrySquare) {
      if (auto letter = pieceAt(snapshot, other, kEntryAfterLap)) return Hit{other, *letter};
    }
  }
  return std::nullopt;
}

}  // namespace

void resolveLanding() {
  GameRecord& game = record();
  Positions snapshot;
  std::copy(std::begin(game.piecePosition), std::end(game.piecePosition), snapshot.begin());

  const int letter = chosenLetter(game.chosenPiece.str());
  const int landing = game.diceValue + snapshot[pieceIndex(kOwnPlayer, letter)];
  if (!onRing(landing)) return;

  const std::optional<Hit> hit = findCapture(snapshot, landing);
  if (!hit) return;

  game.piecePosition[pieceIndex(hit->player, hit->letter)] = 0;
  game.captureFlag = kPieceCaptured;
  eraseFromSquare(squareOf(landing), pieceIndex(kOwnPlayer, letter));
  const Point home = board::cornerOf(hit->player).start_spots[hit->letter];
  drawPiece(home.x, home.y, playerColour(hit->player), letterOf(hit->letter));
}

}  // namespace pp::inline HOPPER_NAMESPACE
