// Stands in for a move program in the hand-over tests: keeps the picture,
// marks its return and hands back.
#include "runtime/program.h"
#include "runtime/runtime.h"

namespace {

void run() {
  pp::setScreenMode(pp::ScreenMode::Graphics);
  pp::record().returnFlag = -1;
  pp::chainTo("PAWNS");
}

}  // namespace

int main() {
  return pp::runProgram(pp::inheritedConsole(), "HOPPER1", run);
}
