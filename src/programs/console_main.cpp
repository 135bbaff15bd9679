// The console host: the window, the speaker and the keyboard, with `pawns` as
// the first program of the chain.
#include "window/console_start.h"

int main(int argc, char** argv) {
  return pp::startConsole(argc, argv);
}
