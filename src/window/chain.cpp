// Starting the chain's first program, reading how it ended, and stopping it.
#include "window/chain.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/snapshot.h"
#include "keeping/first_program.h"
#include "keeping/keeper.h"
#include "runtime/program.h"
#include "runtime/program_names.h"
#include "runtime/segment.h"
#include "window/start_gate.h"

namespace pp {
namespace {

constexpr int kTerminateGrace_ms = 1000;
constexpr int kTerminateStep_ms = 10;

// The program goes with the console: if the host dies, nothing is left
// waiting for keys that can never come.
void endWithHost(pid_t host) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != host) _exit(1);
}

// The child is alone in its process (forked before the window had threads):
// it may look the kept game up, offer it as a program would and then start
// the program the answer gives.
[[noreturn]] void startFirstProgram(int fd, Segment& segment, bool offer_kept_game) {
  if (offer_kept_game) attachConsole(segment);
  const std::string program = offer_kept_game ? offerKeptGame(segment) : std::string(kPawnsProgram);
  const std::string path = programPath(programFileName(program));
  execOnConsole(fd, path);
  std::fprintf(stderr, "pawns: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
  _exit(127);
}

}  // namespace

pid_t startChain(int fd, Segment& segment, StartGate& gate) {
  std::fflush(nullptr);
  const pid_t host = getpid();
  const pid_t program = fork();
  if (program == 0) {
    endWithHost(host);
    setenv(kConsoleHostVariable, std::to_string(host).c_str(), 1);
    startFirstProgram(fd, segment, gate.waitInChild());
  }
  gate.closeChildEnd();
  return program;
}

bool HostChain::ended() {
  int status = 0;
  if (reaped_ || waitpid(program_, &status, WNOHANG) != program_) return false;
  reaped_ = true;
  if (WIFSIGNALED(status)) {
    std::fprintf(stderr, "pawns: the program %s was stopped by signal %d (%s)\n",
                 runningProgram().c_str(), WTERMSIG(status), strsignal(WTERMSIG(status)));
    exit_status_ = 128 + WTERMSIG(status);
    left_report_ = false;
    return true;
  }
  exit_status_ = WEXITSTATUS(status);
  if (keeper_ != nullptr && endedThroughEndScreen(segment_, exit_status_)) keeper_->gameOver();
  // The program has printed its report and painted it.
  left_report_ = exit_status_ != 0 && segment_.error_report[0] != '\0';
  return true;
}

// A signal to the whole group (Ctrl+C in a terminal) may have ended the
// program, and the loop reaped it, before the window's close is handled.
void HostChain::stop() {
  if (reaped_) return;
  ::kill(program_, SIGTERM);
  for (int waited_ms = 0; waited_ms < kTerminateGrace_ms; waited_ms += kTerminateStep_ms) {
    if (waitpid(program_, nullptr, WNOHANG) == program_) {
      reaped_ = true;
      return;
    }
    usleep(kTerminateStep_ms * 1000);
  }
  kill();
}

void HostChain::kill() {
  if (reaped_) return;
  ::kill(program_, SIGKILL);
  waitpid(program_, nullptr, 0);
  reaped_ = true;
}

std::string HostChain::runningProgram() const {
  const std::string name = pp::runningProgram(segment_);
  return name.empty() ? "pawns" : name;
}

}  // namespace pp
