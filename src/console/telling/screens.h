// The game's screens as a player meets them, as data: what each asks, the
// keys it takes with their labels and names, whether a name is typed, and
// the help's words. The window's help and voice, the page's touch keys,
// help and screen reader, and the tests all read this one table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace pp::telling {

enum class ScreenId {
  Offer,        // a kept game offered again (before the first program)
  Unreadable,   // a kept game that cannot be read
  TitleStart,   // the title's name, with its two choices
  Title,        // the title's picture
  End,          // the end screen's picture
  Sharing,      // the page on sharing the game
  Information,  // the information page
  Menu,
  Count,  // how many players
  Name,   // a player's name
  Speed,  // the dice speed
  Sound,  // the sound toggled
  Turn,   // the turn box: shake the dice
  NoMove,
  Refusal,  // the move program refuses the chosen piece
  Piece,    // the piece choice, or P to pass
  PieceAgain,
  Won,  // the congratulations
};

// A key a screen takes.
struct ScreenKey {
  std::string_view key;    // the key map's name: " ", "Enter", "Escape", "A" ...
  std::string_view bytes;  // what the game reads of it: " ", "\r", "\x1b", "A" ...
  std::string_view label;  // on a touch key and in the help: "Space", "Esc", "A"
  std::string_view name;   // what it does, when the label does not say it
  bool enter = false;      // the whole answer of a typed line: the key, then Enter
};

// A text the screen's program prints, where it prints it (from 1).
struct ScreenMark {
  int row;
  int column;
  std::string_view text;
};

// Which program shows a screen: the console itself (before the first
// program), the main program or a move program.
enum class Shower { Console, Pawns, Hopper };

struct Screen {
  ScreenId id;
  std::string_view code;            // its name for the page and the tests: "menu", "piece-again"
  std::string_view help;            // what it is for, in the help's words
  std::string_view help_keys = "";  // the help's words for its keys, when its keys do not say it
  std::span<const ScreenKey> keys;
  // During a computer's turn: the keys a person may still press.
  std::optional<std::span<const ScreenKey>> computer_keys = std::nullopt;
  Shower shower;
  ScreenMode mode;
  bool line = false;        // reads a typed line
  bool typed_name = false;  // the line is a name, typed freely
  // Where the typed line starts (from 1); 0 for none.
  int entry_row = 0;
  int entry_column = 0;
  // The texts that tell it apart from the other screens of its program and
  // mode: any one of them on the screen.
  std::span<const ScreenMark> marks;
  // Why a typed line was refused, when the same screen asks again.
  std::string_view refused = "";
};

// In the order a player meets them.
std::span<const Screen> screens();
const Screen& screenOf(ScreenId id);

// The help's paragraphs on the goal and the turn, before the screens' keys.
std::span<const std::string_view> helpGoal();
// The help's words for the keys of `screen`: "S (start), I (information)".
std::string helpKeysWords(const Screen& screen);

}  // namespace pp::telling
