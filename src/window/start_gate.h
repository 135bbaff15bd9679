// The first program of the chain waits at this gate until the host has its
// window: a game that gets no window ends before anything runs, and creates
// nothing.
#pragma once

#include <string>
#include <string_view>

namespace pp {

class StartGate {
 public:
  // Throws std::system_error when no pipe can be made.
  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // In the forked child: returns once the gate opens, with the program the
  // chain starts with; ends the child quietly when the host gives up instead.
  std::string waitInChild();
  // In the host, after the fork: the reading end is the child's alone.
  void closeChildEnd();
  // "PAWNS", or the program of a resumed game ("HOPPER3").
  void open(std::string_view program);

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace pp
