// The first program of the chain waits at this gate until the host has its
// window: a game that gets no window ends before anything runs, and creates
// nothing.
#pragma once

namespace pp {

class StartGate {
 public:
  // Throws std::system_error when no pipe can be made.
  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // In the forked child: returns once the gate opens; ends the child quietly
  // when the host gives up instead.
  void waitInChild();
  // In the host, after the fork.
  void keepHostSide();
  void open();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace pp
