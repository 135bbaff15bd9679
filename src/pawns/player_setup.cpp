// Asking how many play and reading their names.
#include "pawns/player_setup.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "runtime/record_codes.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/text.h"

namespace pp {
namespace {

// The column sits just behind the label that askPlayerCount prints from column 3: five blanks and
// "NOW:" fill columns 3 to 11, column 12 stays blank, and typing starts at 13. Move the label and
// this has to move with it.
constexpr int kCountRow = 22;
constexpr int kCountColumn = 13;
// In the prompt printed from column 3 the opening bracket lands on column 9 and the closing one on
// 19, so the nine cells from 10 to 18 take the longest name.
constexpr int kNameRow = 20;
constexpr int kNameColumn = 10;
constexpr int kPlayerListFirstRow = 8;
constexpr int kPlayerListColumn = 12;

// Indexed by player - 1. Each line is 18 characters wide, so it wipes the whole line of the player
// asked before.
constexpr std::array<std::string_view, 4> kOrdinalLines{
    " THE 1ST PLAYER'S ",
    " THE 2ND PLAYER'S ",
    " THE 3RD PLAYER'S ",
    " THE 4TH PLAYER'S ",
};

bool isPlayerCount(int n) {
  return n >= 2 && n <= 4;
}

// Drawn again before each try, so a refused name is blanked out between the brackets.
void showNamePrompt() {
  printAt(kNameRow, 3, LightGrey, " NOW: (         ) ");
  printAt(kNameRow, 9, Red, "(         )");
  printAt(22, 3, Red, " THE NAME CAN NOT ");
  printAt(23, 3, Red, " EXCEED 9 LETTERS ");
}

void askPlayerName(int player) {
  printAt(14, 3, LightGrey, " PLEASE ENTER THE ");
  printAt(16, 3, LightGrey, kOrdinalLines[player - 1]);
  printAt(18, 3, LightGrey, "    FIRST NAME    ");
  promptBeep();
  RecordText& name = record().playerName[player - 1];
  for (;;) {
    showNamePrompt();
    locate(kNameRow, kNameColumn);
    setColor(White, Black);
    // A key that is no character, or one no glyph shows, is heard refused.
    name.assign(inputLine(maxCharsFrom(kNameColumn), errorTone));
    // The text is already in the record when it is judged. A refused one stays there only until
    // the next try overwrites it, and the loop has no other way out.
    if (name.length >= 1 && name.length <= kLongestPlayerName) return;
    errorTone();
  }
}

// Runs over all four entries whatever playerCount is, on rows 8 to 11.
void showPlayerList() {
  for (int player = 1; player <= 4; ++player) {
    printAt(kPlayerListFirstRow + player - 1, kPlayerListColumn, playerColour(player),
            upperCased(record().playerName[player - 1].str()));
  }
}

}  // namespace

void askPlayerCount() {
  printAt(15, 3, LightGreen, " HOW MANY PLAYERS ");
  printAt(17, 3, LightGreen, " WILL BE PLAYING? ");
  printAt(20, 3, LightGreen, " PLEASE ENTER 2-4 ");
  promptBeep();
  for (;;) {
    printAt(kCountRow, 3, LightGreen, "     NOW:         ");
    locate(kCountRow, kCountColumn);
    setColor(Yellow, Black);
    // Checked before it is stored, so a large number cannot wrap into range.
    const int count = inputNumber(maxCharsFrom(kCountColumn));
    // A refused count leaves the question standing; only the entry row is printed afresh by the
    // next pass.
    if (isPlayerCount(count)) {
      record().playerCount = static_cast<std::int16_t>(count);
      clearPanel();
      return;
    }
    errorTone();
  }
}

void askPlayerNames() {
  // The cap keeps player - 1 inside the four ordinal lines, even if the record held a larger
  // count.
  const int count = std::min<int>(record().playerCount, 4);
  for (int player = 1; player <= count; ++player) askPlayerName(player);
  clearPanel();
  showPlayerList();
}

}  // namespace pp
