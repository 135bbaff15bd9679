// The entry point of a move program; its player number comes from the build.
#include "hopper/move_flow.h"
#include "hopper/players.h"
#include "runtime/program.h"

namespace {

constexpr char kProgramName[] = {'H', 'O', 'P', 'P', 'E', 'R', '0' + pp::kOwnPlayer, '\0'};

}  // namespace

int main() {
  return pp::runProgram(pp::inheritedConsole(), kProgramName, pp::runHopper);
}
