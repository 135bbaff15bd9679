// The adapter's sixteen colours by name, and the colours that belong to each
// player.
#pragma once

namespace pp {

// By the numbers video memory holds. Unscoped, so a colour goes wherever the
// run-time takes a colour number.
enum Colour : int {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// Added to a text colour, the text blinks.
inline constexpr int kBlinking = 16;

int playerColour(int player);  // player 1 to 4: 14, 10, 9, 13
int textColour(int player);    // player 1 to 4: 10, 14, 13, 9

}  // namespace pp
