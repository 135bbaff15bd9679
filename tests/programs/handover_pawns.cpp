// Stands in for the main program in the hand-over tests: fills every field of
// the record and a picture, hands over to HOPPER1, and on its return waits
// for a key and ends.
#include "runtime/program.h"
#include "runtime/runtime.h"

namespace {

void fillRecord() {
  pp::GameRecord& r = pp::record();
  for (int k = 0; k < 4; ++k) {
    r.piecesHome[k] = static_cast<std::int16_t>(k + 1);
    r.playerName[k].assign(std::string("Name") + static_cast<char>('1' + k) +
                           std::string(70, static_cast<char>('a' + k)));
  }
  r.winnerCode = 33;
  r.chosenPiece.assign("c");
  r.playerCount = 4;
  r.soundOff = -1;
  r.soundToggleCount = 7;
  r.turnIndex = 3;
  r.currentPlayer = 1;
  r.diceValue = 12;
  r.captureFlag = 99;
  for (int k = 0; k < 16; ++k) r.piecePosition[k] = static_cast<std::int16_t>(k * 3);
}

void run() {
  if (pp::record().returnFlag == -1) {
    pp::locate(1, 1);
    pp::setColor(14, 0);
    pp::printText("BACK");
    pp::waitKey();
    return;
  }
  pp::setScreenMode(pp::ScreenMode::Graphics);
  pp::drawBox(100, 50, 200, 150, 13);
  pp::setPixel(639, 199, 9);
  fillRecord();
  pp::chainTo("hopper1");
}

}  // namespace

int main() {
  return pp::runProgram(pp::inheritedConsole(), "PAWNS", run);
}
