#include "console/console_start.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/host_loop.h"
#include "console/host_options.h"
#include "console/start_gate.h"

// Under LeakSanitizer: the D-Bus library SDL loads leaves a buffer allocated
// at exit, which is none of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace pp {
namespace {

// The program goes with the console: if the host dies, nothing is left
// waiting for keys that can never come.
void endWithHost(pid_t host) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != host) _exit(1);
}

}  // namespace

int startWithConsole(int argc, char** argv, std::string_view name, ProgramBody body) {
  const int inherited = inheritedConsole();
  if (inherited >= 0) return runProgram(inherited, name, body);

  const ParsedOptions parsed = parseHostOptions(argc, argv);
  std::fputs(parsed.output.c_str(), stdout);
  std::fputs(parsed.error.c_str(), stderr);
  if (parsed.action == ParsedOptions::Action::Exit) return parsed.exit_status;

  std::string error;
  const int fd = createSegment(false, 0, &error);
  Segment* segment = fd >= 0 ? mapSegment(fd) : nullptr;
  if (segment == nullptr) {
    std::fprintf(stderr, "pawns: %s\n", fd >= 0 ? "cannot map the console memory" : error.c_str());
    return 1;
  }
  StartGate gate;
  std::fflush(nullptr);
  const pid_t host = getpid();
  const pid_t program = fork();
  if (program < 0) {
    std::perror("pawns: fork");
    return 1;
  }
  if (program == 0) {
    endWithHost(host);
    gate.waitInChild();
    std::exit(runProgram(fd, name, body));
  }
  gate.keepHostSide();
  return runConsoleHost(*segment, program, gate, parsed.options);
}

}  // namespace pp
