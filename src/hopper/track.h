// The own player's track: positions counted along its own path, the square
// each of them names, its start area and its home area.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hopper/players.h"

namespace pp {

// Track positions of the own path.
inline constexpr int kStartArea = 0;
inline constexpr int kEntrySquare = 5;
inline constexpr int kEntryAfterLap = 45;
inline constexpr int kLastLaneSquareIn = 49;
inline constexpr int kFirstHomeSlot = 50;
inline constexpr int kLastHomeSlot = 53;

bool onRing(int position);
// A position a piece can stand at: the start area, 2 to 45 or a home slot.
bool isStandingPosition(int position);

// The centre of the square of an own position 2 to 53.
Point squareOf(int position);
// letter 0 (A) to 3 (D).
Point startSpot(int letter);
// The square a piece of any player stands on at `position`, as far as this
// move program knows the board: every square of the own player, the ring
// squares of the others; nullopt elsewhere (start and home areas never
// share a square).
std::optional<Point> squareOfPiece(int player, int position);

struct HomeArrival {
  int position;  // 50 to 53
  Point point;
};
// Whether the home area has a free slot left.
bool homeHasRoom();
// Takes the next free home slot in order of arrival; the fourth arrival
// records the win.
HomeArrival enterHome();

int ownColour();
std::int16_t& ownPosition(int letter);

// 0 to 3 for exactly "A" to "D", else -1.
int letterIndex(std::string_view text);
char letterOf(int letter);

}  // namespace pp
