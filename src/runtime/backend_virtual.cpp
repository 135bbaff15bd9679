// The test console: virtual time only moves the console's clock forward, so
// a run repeats exactly and takes no time; the seed comes from the test.
#include <stdexcept>

#include "runtime/backend.h"
#include "runtime/internal.h"

namespace pp {
namespace {

std::int64_t virtualNow() {
  return detail::seg().virtual_now_us.load();
}

void sleepVirtually(std::int64_t when_us) {
  std::atomic<std::int64_t>& now_us = detail::seg().virtual_now_us;
  std::int64_t now = now_us.load();
  while (now < when_us && !now_us.compare_exchange_weak(now, when_us)) {
  }
}

std::uint64_t testSeed() {
  return detail::seg().random_seed;
}

[[noreturn]] void throwStop(const ProgramStop& stop) {
  throw stop;
}

void stopWithNoKey(std::uint32_t) {
  throwStop(ProgramStop{ProgramStop::Kind::NoKeyQueued, {}, {}});
}

// A test queues its keys before the program runs on: the time just passes.
void letTimePass(std::uint32_t, std::int64_t until_us) {
  sleepVirtually(until_us);
}

// In one process the tones are read only once the program has given back
// control: more than a ring of them unread is a test that forgot to.
[[noreturn]] void toneRingOverrun(std::uint32_t) {
  throw std::logic_error("more tones than the tone ring holds were queued without being read");
}

}  // namespace

const Backend kTestConsole{
    virtualNow,          sleepVirtually,         testSeed, 0, detail::waitForKeySignal, letTimePass,
    detail::stopProcess, detail::waitForToneRoom};
const Backend kInProcess{virtualNow,    sleepVirtually, testSeed,  0,
                         stopWithNoKey, letTimePass,    throwStop, toneRingOverrun};

}  // namespace pp
