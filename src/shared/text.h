// How the programs print their lines on the screen and compare what was
// typed.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// Foreground on background; a colour alone is on black, as every line of the
// message panel is.
struct TextColours {
  // Implicit, so a dialogue line names just its colour.
  constexpr TextColours(int foreground_colour, int background_colour = 0)
      : foreground(foreground_colour), background(background_colour) {}
  int foreground;
  int background;
};

// The text at (row, column) in `colours`. printAt ends the line, so on a text
// screen it is for rows 1 to 23 only; printInlineAt leaves the cursor after
// the text.
void printAt(int row, int column, TextColours colours, std::string_view text);
void printInlineAt(int row, int column, TextColours colours, std::string_view text);

// Entries are compared in capitals, so lower-case letters act the same.
std::string upperCased(std::string_view text);

// Typed text at the cursor stops at column 20, the message panel's last
// column, so it never paints over the board.
constexpr int kPanelLastColumn = 20;
constexpr int maxCharsFrom(int column) {
  return kPanelLastColumn + 1 - column;
}

}  // namespace pp
