// Telling the screens apart.
#include "console/telling/which_screen.h"

#include <string>

#include "computer/seat.h"
#include "console/telling/record_words.h"
#include "console/telling/screen_text.h"

namespace pp::telling {
namespace {

// Finds the screen showing by narrowing the table: first by the running program, the mode and the
// cursor, then by the marks printed on the screen. The text is read only when the first step
// leaves no row or several. The keys for a person then follow from the screen found and from whose
// turn the record says it is.
Shower showerOf(const Segment& segment) {
  const std::string program = runningProgram(segment);
  if (program.empty()) return Shower::Console;
  return program.rfind("HOPPER", 0) == 0 ? Shower::Hopper : Shower::Pawns;
}

}  // namespace

bool marksShown(const Segment& segment, const Screen& screen) {
  if (segment.screen.mode != screen.mode) return false;
  for (const ScreenMark& mark : screen.marks) {
    if (textAt(segment, mark.row, mark.column, static_cast<int>(mark.text.size())) == mark.text)
      return true;
  }
  return false;
}

std::optional<ScreenId> whichScreen(const Segment& segment) {
  if (segment.waiting_for_key.load() == 0) return std::nullopt;
  const Shower shower = showerOf(segment);
  const ScreenMode mode = segment.screen.mode;
  // A shown cursor is taken as the sign that a line is being typed.
  const bool line = segment.cursor_shown.load() != 0;
  const Screen* only = nullptr;
  int candidates = 0;
  for (const Screen& screen : screens()) {
    if (screen.shower != shower || screen.mode != mode || screen.line != line) continue;
    ++candidates;
    only = &screen;
  }
  if (candidates == 1) return only->id;
  for (const Screen& screen : screens()) {
    // The mode needs no test here, because marksShown refuses a screen of another mode.
    if (screen.shower == shower && screen.line == line && marksShown(segment, screen))
      return screen.id;
  }
  // A console may show its own screens after a chain: the texts decide.
  for (const Screen& screen : screens()) {
    if (screen.line == line && marksShown(segment, screen)) return screen.id;
  }
  return std::nullopt;
}

bool computersTurn(const GameRecord& record) {
  const int player = record.currentPlayer;
  return player >= 1 && player <= 4 &&
         computer::seatOf(nameText(record, player)) != computer::Seat::Person;
}

std::span<const ScreenKey> keysNow(const Segment& segment, ScreenId id) {
  const Screen& screen = screenOf(id);
  // Tests whether a list is set, not whether it has keys: a set but empty list answers with no
  // keys.
  if (screen.computer_keys && computersTurn(segment.game)) return *screen.computer_keys;
  return screen.keys;
}

}  // namespace pp::telling
