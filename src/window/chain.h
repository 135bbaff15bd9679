// The chain of programs under the console host: starting its first program,
// noticing how the chain ended, and stopping it when the window closes. A
// hand-over keeps the process, so the chain is one child process all along.
#pragma once

#include <sys/types.h>

#include <string>

namespace pp {

struct Segment;
class SnapshotKeeper;
class StartGate;

// Forks the first program on the console `fd` (mapped as `segment`); the
// child goes with the host and waits at `gate` before it starts: pawns, or,
// in a game that keeps itself, the offer of a kept game first and then the
// program of the answer. Returns the child, or -1 when the fork failed.
pid_t startChain(int fd, Segment& segment, StartGate& gate);

class HostChain {
 public:
  HostChain(Segment& segment, pid_t program) : segment_(segment), program_(program) {}

  // The keeper of the chain's snapshots, when this game keeps them.
  void keepWith(SnapshotKeeper* keeper) { keeper_ = keeper; }

  // Looks, without waiting, whether the chain has ended since the last look.
  // Ended through the end screen, the game is over and its snapshot goes.
  bool ended();
  // Once ended: the last program's status, or 128 + the signal that killed it.
  int exitStatus() const { return exit_status_; }
  // Once ended: the program failed and its error report is on the screen.
  bool leftReport() const { return left_report_; }

  // Window closed: asks the program to stop, then kills it after a grace.
  void stop();
  // No window at all: ends the program at once.
  void kill();

  pid_t program() const { return program_; }
  // The upper-case name of the program running now.
  std::string runningProgram() const;

 private:
  Segment& segment_;
  pid_t program_;
  SnapshotKeeper* keeper_ = nullptr;
  int exit_status_ = 0;
  bool left_report_ = false;
  // Once waited for, its pid is no longer ours to signal or wait for.
  bool reaped_ = false;
};

}  // namespace pp
