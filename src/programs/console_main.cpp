// The console host: the window, the speaker and the keyboard, with `pawns` as
// the first program of the chain.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console_start.h"
#include "runtime/program.h"

namespace {

[[noreturn]] void execPawns(int console_fd) {
  const std::string path = pp::programPath("pawns");
  pp::execOnConsole(console_fd, path);
  std::fprintf(stderr, "pawns: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  return pp::startConsole(argc, argv, execPawns);
}
