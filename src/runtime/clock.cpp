// The empty counting loops the programs wait with, as waits on the console's clock.
#include "runtime/internal.h"

namespace pp {

// The time of one pass of the empty counting loop. The real-number counter is
// slow enough that the seven dice speeds are told apart by ear; the 32-bit
// counter makes the capture sound's 75000 passes last three quarters of a
// second.
constexpr std::int64_t kRealPass_ns = 500000;
constexpr std::int64_t kInteger32Pass_ns = 10000;

void busyWait(long passes, Counter counter) {
  if (passes <= 0) return;
  const std::int64_t pass_ns = counter == Counter::Real ? kRealPass_ns : kInteger32Pass_ns;
  const Backend& console = detail::backend();
  console.sleep_until_us(console.now_us() + passes * pass_ns / 1000);
}

}  // namespace pp
