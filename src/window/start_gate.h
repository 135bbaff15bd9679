// The first program of the chain waits at this gate until the host knows
// it can show a window (SDL's video is up): a game that gets no window ends
// before anything runs, and creates nothing. Past the gate the program draws
// while the window is made.
#pragma once

namespace pp {

class StartGate {
 public:
  // Throws std::system_error when no pipe can be made.
  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // In the forked child: returns once the gate opens, with whether the game
  // keeps itself and so may offer what it kept; ends the child quietly when
  // the host gives up instead.
  bool waitInChild();
  // In the host, after the fork: the reading end is the child's alone.
  void closeChildEnd();
  // True when the host holds the lock on the state folder: the chain's
  // first process then offers a kept game itself.
  void open(bool offer_kept_game);

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace pp
