// The main program's start: the speed file, the title screens and the turns until a hand-over.
#include "pawns/startup.h"

#include <string>

#include "pawns/board.h"
#include "pawns/dialogue.h"
#include "pawns/main_menu.h"
#include "pawns/player_setup.h"
#include "pawns/screens.h"
#include "pawns/settings.h"
#include "pawns/sounds.h"
#include "pawns/speed_file.h"
#include "pawns/turn.h"
#include "pawns/winning.h"
#include "runtime/record_codes.h"
#include "runtime/runtime.h"
#include "shared/panel.h"

namespace pp {
namespace {

void drawFreshBoard() {
  drawBoard(diceSpeed().first_wait_passes, diceSpeed().second_wait_passes);
}

// The title prompt takes "S" or "I"; any other key only sounds the warning.
void showTitleScreens() {
  showTitleScreen();
  for (;;) {
    const std::string key = waitKeyUpper();
    if (key == "S") {
      showSharingScreen();
      return;
    }
    if (key == "I") {
      showSharingScreen();
      showInformationScreen();
      return;
    }
    errorTone();
  }
}

// Turns follow one another until a piece is chosen; then its player's move
// program takes over.
[[noreturn]] void playTurns() {
  while (playTurn() == TurnOutcome::NoHandOver) {
  }
  GameRecord& game = record();
  game.returnFlag = 0;
  game.captureFlag = 0;
  chainTo(hopperProgram(game.currentPlayer));
}

}  // namespace

void runPawns() {
  diceSpeed() = readSpeedFile(*speedForChoice('D'));
  GameRecord& game = record();
  if (isWonGame(game.winnerCode)) {
    // The menu returns with a new game set up: it is played on a fresh board,
    // with no title screens and no second question for the number of players.
    congratulate();
    drawFreshBoard();
    askPlayerNames();
    playTurns();
  }
  if (game.captureFlag == kPieceCaptured) captureSound();
  if (game.returnFlag != kMoveReturned) {
    showTitleScreens();
    drawFreshBoard();
    mainMenu();
    askPlayerNames();
  }
  playTurns();
}

}  // namespace pp
