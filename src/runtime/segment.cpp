#include "runtime/segment.h"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/fonts.h"

namespace pp {

int createSegment(bool virtual_time, std::uint64_t seed, std::string* error) {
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
  auto* segment = new (memory) Segment{};
  segment->magic = Segment::kMagic;
  segment->size_bytes = sizeof(Segment);
  segment->virtual_time = virtual_time ? 1 : 0;
  segment->random_seed = seed;
  segment->mode = ScreenMode::Text;
  segment->cursor_row = 1;
  segment->cursor_column = 1;
  segment->foreground = 7;
  if (!loadFonts(segment->font8, segment->font16, error)) {
    munmap(memory, sizeof(Segment));
    close(fd);
    return -1;
  }
  munmap(memory, sizeof(Segment));
  return fd;
}

Segment* mapSegment(int fd) {
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size != static_cast<off_t>(sizeof(Segment)))
    return nullptr;
  void* memory = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* segment = static_cast<Segment*>(memory);
  if (segment->magic != Segment::kMagic || segment->size_bytes != sizeof(Segment)) {
    munmap(memory, sizeof(Segment));
    return nullptr;
  }
  return segment;
}

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int timeout_ms) {
  timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, seen,
          timeout_ms < 0 ? nullptr : &timeout, nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, 0x7fffffff, nullptr,
          nullptr, 0);
}

bool pushKey(Segment& segment, KeyCode key) {
  const std::uint32_t tail = segment.key_tail.load();
  if (tail - segment.key_head.load() >= Segment::kKeyQueueSize) return false;  // buffer full
  segment.keys[tail % Segment::kKeyQueueSize] = key;
  segment.key_tail.store(tail + 1);
  segment.key_signal.fetch_add(1);
  futexWakeAll(segment.key_signal);
  return true;
}

bool popTone(Segment& segment, ToneEvent& tone) {
  const std::uint32_t head = segment.tone_head.load(std::memory_order_relaxed);
  if (head == segment.tone_tail.load(std::memory_order_acquire)) return false;
  tone = segment.tone_ring[head % Segment::kToneRingSize];
  segment.tone_head.store(head + 1, std::memory_order_release);
  return true;
}

std::int64_t monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace pp
