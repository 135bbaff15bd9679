// The rules of one move, for any player, over the positions alone: what the
// move program refuses, whom a landing captures, where a piece comes home.
// Nothing here draws or reads the keyboard, so a computer player can look
// ahead with the very rules the move program keeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/game_record.h"
#include "runtime/record_codes.h"

namespace pp::rules {

inline constexpr int kPlayerCount = 4;
inline constexpr int kLetters = 4;  // pieces A to D
inline constexpr int kLowestDice = 2;
inline constexpr int kHighestDice = 12;

// The chance of each sum of the two dice, by sum 0 to 12.
inline constexpr double kDiceChance[kHighestDice + 1] = {
    0,        0,        1.0 / 36, 2.0 / 36, 3.0 / 36, 4.0 / 36, 5.0 / 36,
    6.0 / 36, 5.0 / 36, 4.0 / 36, 3.0 / 36, 2.0 / 36, 1.0 / 36};

// The part of the record a move reads and writes.
struct Board {
  std::array<std::int16_t, 16> position{};        // as piecePosition
  std::array<std::int16_t, kPlayerCount> home{};  // as piecesHome
  std::int16_t winner_code = 0;
};

Board boardOf(const GameRecord& game);

bool onRing(int position);

// Whether the move program refuses to move `player`'s piece `letter` (0 to
// 3) `dice` squares.
bool refused(const Board& board, int player, int letter, int dice);
// The main program's coarse check before it offers the piece choice.
bool moveAvailable(const Board& board, int player, int dice);
// The pieces a player can be offered and move: none when the coarse check
// fails, else those not refused. Gives how many went into `letters`.
int movablePieces(const Board& board, int player, int dice, int (&letters)[kLetters]);

// The landing square `landing` (5 to 45) of `mover` in the numbering of
// player `other`: 5 to 44.
int positionFor(int mover, int other, int landing);

struct Capture {
  int player;
  int letter;
};
// The first piece of another player on the landing square, in the search
// order of the move program.
std::optional<Capture> findCapture(const Board& board, int mover, int landing);

// Makes a move that is not refused: the capture, the piece, the home slot
// and the win. Gives the piece it sent back to its start, if any.
std::optional<Capture> makeMove(Board& board, int player, int letter, int dice);

}  // namespace pp::rules
