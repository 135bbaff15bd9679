// The entry point of a move program; its player number comes from the build.
#include "hopper/move_flow.h"
#include "hopper/players.h"
#include "runtime/program.h"
#include "runtime/program_names.h"

int main() {
  return pp::runProgram(pp::inheritedConsole(), pp::hopperProgram(pp::kOwnPlayer), pp::runHopper);
}
