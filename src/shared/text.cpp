// Printing lines on the screen and comparing typed text.
#include "shared/text.h"

#include <algorithm>

#include "runtime/runtime.h"

namespace pp {

void printAt(int row, int column, TextColours colours, std::string_view text) {
  locate(row, column);
  setColor(colours.foreground, colours.background);
  printText(text);
}

void printInlineAt(int row, int column, TextColours colours, std::string_view text) {
  locate(row, column);
  setColor(colours.foreground, colours.background);
  printInline(text);
}

std::string upperCased(std::string_view text) {
  std::string upper(text);
  // Only ASCII letters change: code page 437 letters above 127 keep their code.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

}  // namespace pp
