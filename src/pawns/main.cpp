/*
 * Hands the command line, the name PAWNS and runPawns to startWithConsole, whose result becomes
 * the exit code.
 */
#include "console/console_start.h"
#include "pawns/startup.h"

int main(int argc, char** argv) {
  return pp::startWithConsole(argc, argv, "PAWNS", pp::runPawns);
}
