// The gate the first program waits at until the host has its window.
#include "window/start_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pp {
namespace {

// The one byte the gate opens with.
constexpr char kOfferKept = 'K';
constexpr char kStartNew = 'N';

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

bool StartGate::waitInChild() {
  closeOnce(write_fd_);
  char word = 0;
  ssize_t n = 0;
  while ((n = ::read(read_fd_, &word, 1)) < 0 && errno == EINTR) {
  }
  closeOnce(read_fd_);
  // The host closed its side without a word: it has no window.
  if (n != 1) ::_exit(1);
  return word == kOfferKept;
}

void StartGate::closeChildEnd() {
  closeOnce(read_fd_);
}

void StartGate::open(bool offer_kept_game) {
  if (write_fd_ < 0) return;
  const char word = offer_kept_game ? kOfferKept : kStartNew;
  while (::write(write_fd_, &word, 1) < 0 && errno == EINTR) {
  }
  closeOnce(write_fd_);
}

}  // namespace pp
