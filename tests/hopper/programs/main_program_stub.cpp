// Stands in for the main program next to the move programs under test: it
// takes the hand-over and ends the chain, so the record, the picture and the
// tones show only what the move program did.
#include "runtime/program.h"

int main() {
  return pp::runProgram(pp::inheritedConsole(), "PAWNS", [] {});
}
