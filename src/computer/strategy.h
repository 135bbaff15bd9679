// The computer player's choice of piece, from the record alone.
#pragma once

#include "computer/seat.h"
#include "runtime/game_record.h"
#include "shared/move_rules.h"

namespace pp::computer {

// The choice when the move program would refuse every piece.
inline constexpr int kPass = -1;

struct Turn {
  rules::Board board;
  int player;        // 1 to player_count
  int player_count;  // 2 to 4
  int dice;          // 2 to 12
};

Turn turnOf(const GameRecord& game);

// A letter 0 (A) to 3 (D) that the move program accepts, or kPass. The strong
// player counts what each piece on the ring risks and passes when no move
// is better than standing still; the easy one mostly plays any piece and
// never passes while it can move. `chance` in [0, 1) is the easy player's
// draw.
int choosePiece(const Turn& turn, Seat seat, double chance);

}  // namespace pp::computer
