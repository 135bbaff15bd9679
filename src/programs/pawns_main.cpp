// The main program. Started with no console (by the player), it becomes the
// console host, which opens the window and starts it again as the first
// program of the chain; the host takes its options.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pawns/startup.h"
#include "runtime/program.h"

namespace {

int startConsoleHost(char** argv) {
  const std::string host = pp::programPath("pawns-console");
  argv[0] = const_cast<char*>(host.c_str());
  std::fflush(nullptr);
  execv(host.c_str(), argv);
  std::fprintf(stderr, "pawns: cannot start the console %s: %s\n", host.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  const int console = pp::inheritedConsole();
  if (console < 0) return startConsoleHost(argv);
  return pp::runProgram(console, "PAWNS", pp::runPawns);
}
