/*
 * Holds a forked child on a pipe until the host writes one byte. The pipe exists before the fork,
 * so each process starts with both ends and closes the one it does not use.
 */
#include "console/start_gate.h"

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

void StartGate::waitInChild() {
  // While the child kept its own write end, the host's closing would never reach the read as end
  // of file.
  closeOnce(write_fd_);
  char go = 0;
  ssize_t n = 0;
  do {
    n = ::read(read_fd_, &go, 1);
  } while (n < 0 && errno == EINTR);
  closeOnce(read_fd_);
  // The host closed its side without a word: it has no window.
  if (n != 1) ::_exit(1);
}

void StartGate::keepHostSide() {
  closeOnce(read_fd_);
}

void StartGate::open() {
  if (write_fd_ < 0) return;
  const char go = 1;
  while (::write(write_fd_, &go, 1) < 0 && errno == EINTR) {
  }
  closeOnce(write_fd_);
}

}  // namespace pp
