// The main menu in the message panel and what each choice does.
#include "pawns/main_menu.h"

#include <string>

#include "pawns/dialogue.h"
#include "pawns/player_setup.h"
#include "pawns/screens.h"
#include "pawns/settings.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/text.h"

namespace pp {
namespace {

void showMenu() {
  // Each line first, then its "=" over it in yellow.
  printAt(15, 3, LightGreen, "  P  = PLAY GAME  ");
  printAt(15, 8, Yellow, "=");
  printAt(17, 3, LightGreen, "  D  = SET DICE   ");
  printAt(17, 8, Yellow, "=");
  printAt(19, 3, LightGreen, "  S  = SET SOUND  ");
  printAt(19, 8, Yellow, "=");
  printAt(21, 3, LightGreen, " ESC = QUIT GAME  ");
  printAt(21, 8, Yellow, "=");
}

// Clears before, so no menu line shows behind the setting's own text, and again after, so that
// showMenu draws on an empty panel.
void runSetting(void (*setting)()) {
  clearPanel();
  setting();
  clearPanel();
}

}  // namespace

// Resets field by field because the same record also carries soundOff and soundToggleCount, which
// must outlive a game.
void resetForNewGame() {
  GameRecord& game = record();
  game.winnerCode = 0;
  game.playerCount = 0;
  game.returnFlag = 0;
  game.captureFlag = 0;
  for (RecordText& name : game.playerName) name.clear();
  game.chosenPiece.clear();
  game.turnIndex = 0;
  game.currentPlayer = 0;
  game.diceValue = 0;
  for (std::int16_t& position : game.piecePosition) position = 0;
  for (std::int16_t& home : game.piecesHome) home = 0;
}

void mainMenu() {
  for (;;) {
    showMenu();
    std::string key;
    do {
      // Other keys are swallowed here without redrawing the menu.
      key = waitKeyUpper();
    } while (key != "P" && key != "D" && key != "S" && key != "\x1b");

    if (key == "P") {
      // The reset must come before askPlayerCount, because it sets playerCount to 0 and would wipe
      // the answer.
      resetForNewGame();
      clearPanel();
      askPlayerCount();
      return;
    }
    if (key == "D") runSetting(setDiceSpeed);
    if (key == "S") runSetting(toggleSound);
    // showEndScreen does not return, so the menu is drawn again only after "D" or "S".
    if (key == "\x1b") showEndScreen();
  }
}

}  // namespace pp
