// The congratulations for the winner and the way back to the main menu.
#include "pawns/winning.h"

#include <string>

#include "pawns/main_menu.h"
#include "pawns/turn.h"
#include "runtime/record_codes.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/text.h"

namespace pp {
namespace {

constexpr int kSweeps = 3;
constexpr int kLowestHz = 550;
constexpr int kHighestHz = 2000;
constexpr int kStepHz = 10;
// A tone of f Hz lasts this divided by f ticks, so the sweep speeds up.
constexpr double kToneLengthFactor = 300.0;

// The player of an exact winnerCode, or 0 for any other value.
int winnerOf(int winner_code) {
  for (int player = 1; player <= 4; ++player) {
    if (winner_code == winnerCodeOf(player)) return player;
  }
  return 0;
}

void showCongratulations(int player) {
  const int player_colour = playerColour(player);
  const int text_colour = textColour(player);
  const std::string name = upperCased(record().playerName[player - 1].str());
  printAt(14, 3, player_colour, " CONGRATULATIONS ");
  printAt(16, nameColumn(name), player_colour, name);
  printAt(18, 3, player_colour, "     YOU WON     ");
  printAt(20, 3, text_colour, " PRESS SPACE BAR ");
  printAt(22, 3, text_colour, "   TO SEE MENU   ");
}

}  // namespace

void playFanfare() {
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    for (int frequency_hz = kLowestHz; frequency_hz <= kHighestHz; frequency_hz += kStepHz) {
      playTone(frequency_hz, kToneLengthFactor / frequency_hz);
    }
  }
}

void congratulate() {
  const int player = winnerOf(record().winnerCode);
  // Only a move program writes winnerCode; a value it never writes names
  // nobody, so the menu follows without congratulations.
  if (player != 0) {
    showCongratulations(player);
    // Keys pressed while the winning move was drawn would skip the
    // congratulations unseen.
    dropQueuedKeys();
    if (record().soundOff == 0) playFanfare();
    waitKey();
  }
  clearPanel();
  mainMenu();
}

}  // namespace pp
