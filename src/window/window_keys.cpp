// The one list of the window's own keys.
#include "window/window_keys.h"

#include <algorithm>
#include <array>

namespace pp {
namespace {

// Keeps the key table and turns it into help text: windowKeysHelp() joins each row's `does` and
// `more` and passes them through wrapped(). The join adds nothing, so `more` must bring its own
// leading space or punctuation.
constexpr std::array<WindowKey, 8> kWindowKeys{{
    {"F1", "how to play, over the picture; F1 or Esc closes it", ""},
    {"F2", "voice on or off: the screen's words spoken", " through speech-dispatcher"},
    {"F3", "the board in words, spoken while the voice is on", ""},
    {"Alt+Enter, F11", "full screen on or off", ""},
    {"F12", "screenshot at 4:3; Shift+F12: the native picture",
     "; each a PNG in the pictures folder (xdg-user-dir PICTURES, else ~/Pictures, else the"
     " current folder)"},
    {"F7", "host an online table; then show or hide its link or seats",
     " (a guest's seats: 1 to 4 takes one, 0 gives it up)"},
    {"F8", "speaker muted or not", ""},
    {"F9, F10", "volume down, up", ""},
}};

constexpr std::size_t kKeyColumn = 21;
constexpr std::size_t kWidth = 79;

// `text` in lines of at most kWidth, each but the first indented to the
// column of what a key does.
std::string wrapped(std::string_view text) {
  std::string out;
  std::size_t column = kKeyColumn;
  while (!text.empty()) {
    const std::size_t word_end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, word_end);
    // The 1 is the space before the word: from column 75 a 3-letter word ends at 79 and stays, a
    // 4-letter one wraps. A line's first word stays, however long.
    if (column > kKeyColumn && column + 1 + word.size() > kWidth) {
      out += "\n" + std::string(kKeyColumn, ' ');
      column = kKeyColumn;
    } else if (column > kKeyColumn) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    // The last word has no space after it; remove_prefix past the end would be undefined.
    text.remove_prefix(std::min(word_end + 1, text.size()));
  }
  return out;
}

}  // namespace

std::span<const WindowKey> windowKeys() {
  return kWindowKeys;
}

std::string windowKeysHelp() {
  std::string help;
  for (const WindowKey& key : kWindowKeys) {
    std::string line = "  " + std::string(key.keys);
    // Pads "  Alt+Enter, F11" (16 characters) with 5 spaces; keys longer than 19 would be cut.
    line.resize(kKeyColumn, ' ');
    help += line + wrapped(std::string(key.does) + std::string(key.more)) + "\n";
  }
  return help;
}

}  // namespace pp
