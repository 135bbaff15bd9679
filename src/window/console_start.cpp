// The console host's start: options, segment, the first program and the window.
#include "window/console_start.h"

#include <cstdio>
#include <string>

#include "runtime/segment.h"
#include "window/chain.h"
#include "window/loop.h"
#include "window/options.h"
#include "window/start_gate.h"
#include "window/table/guest_console.h"

// Under LeakSanitizer: the D-Bus library SDL loads leaves a buffer allocated
// at exit, which is none of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace pp {

int startConsole(int argc, char** argv) {
  const ParsedOptions parsed = parseHostOptions(argc, argv);
  std::fputs(parsed.output.c_str(), stdout);
  std::fputs(parsed.error.c_str(), stderr);
  if (parsed.action == ParsedOptions::Action::Exit) return parsed.exit_status;

  std::string error;
  const int fd = createSegment(false, static_cast<std::uint64_t>(parsed.options.seed), &error);
  Segment* segment = fd >= 0 ? mapSegment(fd) : nullptr;
  if (segment == nullptr) {
    std::fprintf(stderr, "pawns: %s\n", fd >= 0 ? "cannot map the console memory" : error.c_str());
    return 1;
  }
  if (!parsed.options.table.join_link.empty()) return runTableGuest(*segment, parsed.options);
  StartGate gate;
  const pid_t program = startChain(fd, *segment, gate);
  if (program < 0) {
    std::perror("pawns: fork");
    return 1;
  }
  return runConsoleHost(*segment, program, gate, parsed.options);
}

}  // namespace pp
