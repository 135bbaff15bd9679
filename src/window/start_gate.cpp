// The gate the first program waits at until the host has its window.
#include "window/start_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pp {
namespace {

void closeOnce(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

StartGate::StartGate() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  read_fd_ = fds[0];
  write_fd_ = fds[1];
}

StartGate::~StartGate() {
  closeOnce(read_fd_);
  closeOnce(write_fd_);
}

std::string StartGate::waitInChild() {
  closeOnce(write_fd_);
  std::string program;
  char c = 0;
  ssize_t n = 0;
  for (;;) {
    n = ::read(read_fd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1 || c == '\n') break;
    program.push_back(c);
  }
  closeOnce(read_fd_);
  // The host closed its side without a word: it has no window.
  if (n != 1) ::_exit(1);
  return program;
}

void StartGate::closeChildEnd() {
  closeOnce(read_fd_);
}

void StartGate::open(std::string_view program) {
  if (write_fd_ < 0) return;
  // A name of the game is far shorter than a pipe's atomic write.
  const std::string line = std::string(program) + "\n";
  while (::write(write_fd_, line.data(), line.size()) < 0 && errno == EINTR) {
  }
  closeOnce(write_fd_);
}

}  // namespace pp
