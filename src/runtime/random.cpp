// Random numbers. Reseeding mixes the time of day with the high-resolution
// clock and a counter kept in the console, so two reseeds within one clock
// tick still give independent draws; in the test console the seed comes from
// the test.
#include <sys/time.h>
#include <unistd.h>

#include "runtime/internal.h"

namespace pp {
namespace {

std::uint64_t g_state = 0x853C49E6748FEA9BULL;

std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

double randomFraction() {
  return static_cast<double>(splitMix(g_state) >> 11) * 0x1.0p-53;
}

void reseedFromClock() {
  Segment& s = detail::seg();
  std::uint64_t mix = s.reseed_count.fetch_add(1) + 1;
  mix = splitMix(mix);
  // A console that fixes the seed (the test console, a test page) repeats
  // every draw; seed 0 means the clock.
  if (s.virtual_time || s.random_seed != 0) {
    mix ^= s.random_seed;
  } else {
    timeval day{};
    gettimeofday(&day, nullptr);
    mix ^= static_cast<std::uint64_t>(day.tv_sec) * 1000000 + day.tv_usec;
    mix ^= static_cast<std::uint64_t>(monotonicMicros()) << 17;
    mix ^= static_cast<std::uint64_t>(getpid()) << 40;
  }
  g_state = splitMix(mix);
}

}  // namespace pp
