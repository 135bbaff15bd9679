// The real console: the monotonic clock, sleeping in the system, and a seed
// from the time of day unless the console fixed one.
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/backend.h"
#include "runtime/internal.h"

namespace pp {
namespace {

// The audio callback pulls tones every few milliseconds.
constexpr std::int64_t kQueueLead_us = 30000;

void sleepUntil(std::int64_t when_us) {
  const timespec until{static_cast<time_t>(when_us / 1000000),
                       static_cast<long>(when_us % 1000000 * 1000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Two reseeds within one tick of the day clock still differ by the
// high-resolution clock.
std::uint64_t seedFromClocks() {
  timeval day{};
  gettimeofday(&day, nullptr);
  std::uint64_t seed = static_cast<std::uint64_t>(day.tv_sec) * 1000000 + day.tv_usec;
  seed ^= static_cast<std::uint64_t>(monotonicMicros()) << 17;
  seed ^= static_cast<std::uint64_t>(getpid()) << 40;
  return seed;
}

// A console that fixes the seed (a test) repeats every draw.
std::uint64_t consoleSeed() {
  const std::uint64_t fixed = detail::seg().random_seed;
  return fixed != 0 ? fixed : seedFromClocks();
}

void waitForKeySignalUntil(std::uint32_t seen, std::int64_t until_us) {
  const std::int64_t left_us = until_us - monotonicMicros();
  if (left_us > 0)
    futexWait(detail::seg().keys.signal, seen, static_cast<int>((left_us + 999) / 1000));
}

}  // namespace

const Backend kRealConsole{monotonicMicros,
                           sleepUntil,
                           consoleSeed,
                           kQueueLead_us,
                           detail::waitForKeySignal,
                           waitForKeySignalUntil,
                           detail::stopProcess,
                           nullptr};

}  // namespace pp
