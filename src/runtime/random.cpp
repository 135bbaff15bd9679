// Random numbers. Reseeding mixes the console's seed (the clocks, or the
// test's seed) with a counter kept in the console, so two reseeds still give
// independent draws.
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
  mix = splitMix(mix) ^ detail::backend().seed();
  g_state = splitMix(mix);
}

}  // namespace pp
