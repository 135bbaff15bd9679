// The board's geometry for taps and clicks: which piece of the player to
// move, or the dice, is at a point of the native 640 x 200 picture, on the
// screens that take that key.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/segment.h"

namespace pp::telling {

// The key a tap gives the game: `bytes` as the game reads it, then Enter
// when `enter` (a piece answers a typed line).
struct TapKey {
  std::string_view key;    // the key map's name, as ScreenKey::key
  std::string_view bytes;  // as ScreenKey::bytes
  bool enter;
};

// The key of a tap at native pixel `x`, `y` on the screen showing now:
// the letter of the current player's piece there where a piece is chosen,
// Space on the dice where the dice are shaken; nullopt anywhere else, on
// any other screen, and during a computer's turn.
std::optional<TapKey> tapAt(const Segment& segment, int x, int y);

}  // namespace pp::telling
