// Changing the dice-shake speed and switching the sound on or off.
#include "pawns/settings.h"

#include <array>
#include <string>

#include "pawns/speed_file.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/text.h"

namespace pp {
namespace {

struct SpeedChoice {
  char choice;
  DiceSpeed speed;
};

// In busy-wait passes; the second wait is always one and a half times the first.
constexpr std::array<SpeedChoice, 7> kSpeedChoices{{
    {'A', {100, 150}},
    {'B', {200, 300}},
    {'C', {300, 450}},
    {'D', {400, 600}},
    {'E', {500, 750}},
    {'F', {600, 900}},
    {'G', {700, 1050}},
}};

constexpr int kSpeedEntryRow = 22;
// The prompt ends with a colon in column 15, so the entry starts after one blank. Columns 17 to 20
// are the rest of the 18-character line.
constexpr int kSpeedEntryColumn = 17;

void showSpeedScreen() {
  printAt(14, 3, LightGreen, " TO SET THE SPEED ");
  printAt(16, 3, LightGreen, "  OF SHAKEN DICE  ");
  printAt(18, 3, LightGreen, "   A -  FASTEST   ");
  printAt(18, 8, Yellow, "-");
  printAt(20, 3, LightGreen, "   G -  SLOWEST   ");
  printAt(20, 8, Yellow, "-");
  printAt(22, 3, LightGreen, "   ENTER A-G:     ");
}

// Returns only with a speed from the table. Enter alone asks again silently, while a wrong entry
// sounds the error tone and has its four cells blanked.
DiceSpeed askSpeedChoice() {
  for (;;) {
    locate(kSpeedEntryRow, kSpeedEntryColumn);
    setColor(Yellow, Black);
    const std::string entry = upperCased(inputLine(maxCharsFrom(kSpeedEntryColumn)));
    if (entry.empty()) continue;
    // Whole entries only: "AB" is refused rather than read as "A".
    if (entry.size() == 1) {
      if (const auto speed = speedForChoice(entry[0])) return *speed;
    }
    errorTone();
    printAt(kSpeedEntryRow, kSpeedEntryColumn, Yellow, "    ");
  }
}

void showToggleScreen() {
  printAt(14, 3, LightGreen, "  TO TOGGLE YOUR  ");
  printAt(16, 3, LightGreen, "     SOUND TO     ");
  locate(18, 3);
  setColor(Yellow, LightGrey);
  // Names the state the key will switch to, not the present one: with soundOff at 0 the sound is
  // on, so the line offers OFF.
  printText(record().soundOff == 0 ? "     THE  OFF     " : "      THE ON      ");
  printAt(20, 3, LightGreen, "     POSITION     ");
  printAt(22, 3, LightGreen, " (              ) ");
  printAt(22, 5, Yellow, "HIT: SPACE BAR");
}

}  // namespace

DiceSpeed& diceSpeed() {
  // Made on the first call, with 400 and 600 passes until a file or the menu changes it. The
  // dereference needs 'D' to stay in kSpeedChoices.
  static DiceSpeed speed = *speedForChoice('D');
  return speed;
}

// Matches capitals only, so 'd' gives nullopt; askSpeedChoice converts the entry first.
std::optional<DiceSpeed> speedForChoice(char choice) {
  for (const auto& entry : kSpeedChoices) {
    if (entry.choice == choice) return entry.speed;
  }
  return std::nullopt;
}

void setDiceSpeed() {
  showSpeedScreen();
  promptBeep();
  // In force before it is saved; a failed save ends the program with a report.
  diceSpeed() = askSpeedChoice();
  writeSpeedFile(diceSpeed());
}

void toggleSound() {
  showToggleScreen();
  promptBeep();
  waitKey();
  record().soundToggleCount = static_cast<std::int16_t>(record().soundToggleCount + 1);
  applySoundToggle();
}

void applySoundToggle() {
  GameRecord& game = record();
  // 10 is even like 0, so the wrap keeps the count small without disturbing the on-off
  // alternation: 9 is off, and the next toggle gives 10, stored as 0, which is on.
  if (game.soundToggleCount == 10) game.soundToggleCount = 0;
  game.soundOff = (game.soundToggleCount % 2 == 0) ? 0 : -1;
}

}  // namespace pp
