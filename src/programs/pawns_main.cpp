// The main program. Started with no console (by the player), it becomes the
// console host, which opens the window and starts it again as the first
// program of the chain; the host takes its options.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pawns/startup.h"
#include "runtime/program.h"
#include "runtime/program_names.h"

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

// A pawns whose own console host started it but that cannot open the
// console must not start yet another host, and that one another.
bool startedByConsoleHost() {
  const char* host = std::getenv(pp::kConsoleHostVariable);
  return host != nullptr && std::to_string(getppid()) == host;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  const int console = pp::inheritedConsole();
  if (console >= 0) return pp::runProgram(console, pp::kPawnsProgram, pp::runPawns);
  if (startedByConsoleHost()) {
    std::fprintf(stderr, "pawns: the console handed on by the window cannot be opened\n");
    return 1;
  }
  return startConsoleHost(argv);
}
