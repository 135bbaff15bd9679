// The player this move program is built for and its own corner of the board,
// taken from the board's one table when the program is compiled.
#pragma once

#include "runtime/record_codes.h"
#include "shared/board_geometry.h"
#include "shared/move_rules.h"

#ifndef HOPPER_PLAYER
#error "HOPPER_PLAYER (1 to 4) names the player this move program is built for"
#endif

#define PP_HOPPER_JOIN(name, player) name##player
#define PP_HOPPER_NAME(name, player) PP_HOPPER_JOIN(name, player)
// Each build's code is in pp::hopper1 to pp::hopper4, so the four builds never
// share a symbol's name; inline, so the code reads as in pp.
#define HOPPER_NAMESPACE PP_HOPPER_NAME(hopper, HOPPER_PLAYER)

namespace pp::inline HOPPER_NAMESPACE {

inline constexpr int kOwnPlayer = HOPPER_PLAYER;
static_assert(kOwnPlayer >= 1 && kOwnPlayer <= 4, "HOPPER_PLAYER must be 1 to 4");

using board::Point;
using rules::kLetters;
using rules::kPlayerCount;

inline constexpr board::Corner kOwnCorner = board::cornerOf(kOwnPlayer);
inline constexpr std::int16_t kOwnWinnerCode = winnerCodeOf(kOwnPlayer);

}  // namespace pp::inline HOPPER_NAMESPACE
