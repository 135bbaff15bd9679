#include <time.h>

#include <cerrno>

#include "runtime/internal.h"
#ifdef __EMSCRIPTEN__
#include "runtime/web_console.h"
#endif

namespace pp::detail {

// Real time sleeps on the monotonic clock; virtual time only moves the
// console's clock forward, so a test run repeats exactly and takes no time.
std::int64_t nowMicros() {
  if (seg().virtual_time) return seg().virtual_now_us.load();
  return monotonicMicros();
}

void sleepUntilMicros(std::int64_t when_us) {
  if (seg().virtual_time) {
    std::int64_t now = seg().virtual_now_us.load();
    while (now < when_us && !seg().virtual_now_us.compare_exchange_weak(now, when_us)) {
    }
    return;
  }
#ifdef __EMSCRIPTEN__
  web::sleepUntilMicros(when_us);
#else
  const timespec until{static_cast<time_t>(when_us / 1000000), (when_us % 1000000) * 1000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
#endif
}

}  // namespace pp::detail

namespace pp {

// The time of one pass of the empty counting loop. The real-number counter is
// slow enough that the seven dice speeds are told apart by ear; the 32-bit
// counter makes the capture sound's 75000 passes last three quarters of a
// second.
constexpr std::int64_t kRealPass_ns = 500000;
constexpr std::int64_t kInteger32Pass_ns = 10000;

void busyWait(long n, Counter counter) {
  if (n <= 0) return;
  const std::int64_t pass_ns = counter == Counter::Real ? kRealPass_ns : kInteger32Pass_ns;
  detail::sleepUntilMicros(detail::nowMicros() + n * pass_ns / 1000);
}

}  // namespace pp
