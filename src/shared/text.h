// How the dialogues of both kinds of program print their lines and compare
// what was typed.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// One dialogue line at (row, column) in `colour` on black, ending the line.
void printAt(int row, int column, int colour, std::string_view text);

// Entries are compared in capitals, so lower-case letters act the same.
std::string upperCased(std::string_view text);

// Typed text at the cursor stops at column 20, the message panel's last
// column, so it never paints over the board.
constexpr int kPanelLastColumn = 20;
constexpr int maxCharsFrom(int column) {
  return kPanelLastColumn + 1 - column;
}

}  // namespace pp
