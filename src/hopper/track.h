// The own player's track: positions counted along its own path, the square
// each of them names, its start area and its home area.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hopper/players.h"

namespace pp::inline HOPPER_NAMESPACE {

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
// Takes the next free home slot in order of arrival; the fourth arrival
// records the win.
HomeArrival enterHome();

int ownColour();
std::int16_t& ownPosition(int letter);

// The letter index 0 to 3 that a choice of exactly "A" to "D" names, else -1.
int chosenLetter(std::string_view choice);

}  // namespace pp::inline HOPPER_NAMESPACE
