// How the main program's dialogues print their lines and read their keys.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// One dialogue line at (row, column) in `colour` on black.
void printAt(int row, int column, int colour, std::string_view text);

// Entries are compared in capitals, so lower-case letters act the same.
std::string upperCased(std::string_view text);

// Waits for a key and gives it in capitals.
std::string waitKeyUpper();

// Typed text at the cursor stops at column 20, the panel's last column.
constexpr int kPanelLastColumn = 20;
constexpr int maxCharsFrom(int column) {
  return kPanelLastColumn + 1 - column;
}

}  // namespace pp
