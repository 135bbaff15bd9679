// The seam between a program and the console it runs on: the clock, sleeping,
// the seed of the random numbers, waiting for a key and what a stop does.
// One backend is chosen when the program attaches to its console; the
// run-time's operations call it and never ask which console they are on.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/program.h"
#include "runtime/segment.h"

namespace pp {

struct Backend {
  // Microseconds on the console's clock, and sleeping until a time on it.
  std::int64_t (*now_us)();
  void (*sleep_until_us)(std::int64_t when_us);
  // Mixed into every reseed of the random numbers.
  std::uint64_t (*seed)();
  // A tone is queued this long before the tones ahead of it end, so the
  // console's audio finds it in time.
  std::int64_t tone_lead_us;
  // The key queue was found empty: returns once the console's key signal has
  // moved on from `seen`, or stops the program.
  void (*wait_for_key)(std::uint32_t seen);
  // The same with a time limit: returns by `until_us` on the console's clock
  // at the latest, unannounced, and never stops the program.
  void (*wait_for_key_until)(std::uint32_t seen, std::int64_t until_us);
  // Ends the running program: a hand-over, the end of the chain or an error.
  // Never returns.
  void (*stop)(const ProgramStop& stop);
  // The tone ring is full: returns once the console has read it (the ring's
  // signal has moved on from `seen`). Null: the tone is dropped, as the
  // window's audio, which pulls in real time, only falls that far behind
  // when it has stopped.
  void (*wait_for_tone_room)(std::uint32_t seen);
};

// The window's programs: the monotonic clock; a stop execs or exits.
extern const Backend kRealConsole;
// The test console's programs: its virtual clock and the test's seed; a stop
// execs or exits.
extern const Backend kTestConsole;
// Unit tests on a test console in their own process: virtual time; waiting
// with no key queued and every stop throw ProgramStop.
extern const Backend kInProcess;

// The backend a console of this segment's kind gives its programs.
const Backend& programBackend(const Segment& segment);

// Runs one program of the chain on `segment` through `backend`: records its
// name in the chain, runs the body and ends the program when it returns.
int runAttached(Segment& segment, const Backend& backend, std::string_view name, ProgramBody body);

}  // namespace pp
