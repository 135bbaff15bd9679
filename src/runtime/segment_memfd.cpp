// The segment as a memfd mapping shared by the console host and the running
// program, and the futex both sides wait on.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/segment.h"

namespace pp {

// Puts the segment in an anonymous memory file, so that processes share it by passing on a
// descriptor number. createSegment sizes and fills the file and hands back only the descriptor;
// each side then calls mapSegment for its own view and unmapSegment to drop it. The futex calls
// work on words inside that shared mapping.
int createSegment(bool virtual_time, std::uint64_t seed, std::string* error) {
  // No close-on-exec flag is given, so the descriptor stays open in the program started next.
  const int fd = memfd_create("pawns-console", 0);
  if (fd < 0 || ftruncate(fd, sizeof(Segment)) != 0) {
    *error = std::string("cannot create the console memory: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  void* memory = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    *error = std::string("cannot map the console memory: ") + std::strerror(errno);
    close(fd);
    return -1;
  }
  const bool ready = initSegment(memory, virtual_time, seed, error);
  // Only this view goes; the contents live on as long as the descriptor is open.
  munmap(memory, sizeof(Segment));
  if (!ready) {
    close(fd);
    return -1;
  }
  return fd;
}

Segment* mapSegment(int fd) {
  struct stat info {};
  // The size is checked before mapping, because touching pages beyond the end of the file would
  // raise SIGBUS.
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size != static_cast<off_t>(sizeof(Segment)))
    return nullptr;
  void* memory = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* segment = static_cast<Segment*>(memory);
  if (!isConsoleSegment(*segment)) {
    munmap(memory, sizeof(Segment));
    return nullptr;
  }
  return segment;
}

void unmapSegment(Segment* segment) {
  munmap(segment, sizeof(Segment));
}

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int timeout_ms) {
  // A timeout of 1500 ms becomes 1 s and 500000000 ns; a negative one is not passed on and means
  // no limit.
  timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  // The kernel sleeps only if the word still equals `seen`. The private flag is left out because
  // the waker may be another process. The result is dropped, so callers must look at their
  // condition again.
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, seen,
          timeout_ms < 0 ? nullptr : &timeout, nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, 0x7fffffff, nullptr,
          nullptr, 0);
}

std::int64_t monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace pp
