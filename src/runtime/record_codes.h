// The values the programs leave in the game record for one another: the flags
// of a hand-over, the winner codes and the track positions of every piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pp {

// returnFlag: the main program was started by a move program's hand-back.
inline constexpr std::int16_t kMoveReturned = -1;
// captureFlag: the move just made sent another player's piece back to its start.
inline constexpr std::int16_t kPieceCaptured = 99;

// winnerCode: 0 while nobody has won, then 11 times the winner's number.
constexpr std::int16_t winnerCodeOf(int player) {
  return static_cast<std::int16_t>(11 * player);
}
// The main program takes any code above 10 for a won game; only the exact
// codes name a winner.
constexpr bool isWonGame(int winner_code) {
  return winner_code > 10;
}

// playerName: the setup takes a name of 1 to this many characters.
inline constexpr std::size_t kLongestPlayerName = 9;

// Track positions, counted along each player's own path: the home lane out
// (1 to 4, lane square 1 by the home area first), the ring from the entry
// square and once round to it again, the lane back in (46 to 49, never
// stored), the home slots.
inline constexpr int kStartArea = 0;
inline constexpr int kEntrySquare = 5;
inline constexpr int kEntryAfterLap = 45;
inline constexpr int kLastLaneSquareIn = 49;
inline constexpr int kFirstHomeSlot = 50;
inline constexpr int kLastHomeSlot = 53;

// The other position of the same square of the home lane or the entry
// square: 1 to 5 on the way out are 49 to 45 on the way in.
constexpr int laneTwin(int position) {
  return 50 - position;
}

// A position a piece can stand at: the start area, 2 to 45 or a home slot.
constexpr bool isStandingPosition(int position) {
  return position == kStartArea || (position >= 2 && position <= kEntryAfterLap) ||
         (position >= kFirstHomeSlot && position <= kLastHomeSlot);
}

// chosenPiece and the pieces of each player: the letter 'A' to 'D' of letter
// index 0 to 3.
constexpr char letterOf(int letter) {
  return static_cast<char>('A' + letter);
}

}  // namespace pp
