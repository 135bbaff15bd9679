// The programs' backend in a web page: waiting for a key or the clock hands
// control back to the browser; a hand-over or the end of the chain leaves the
// instance.
#include <emscripten.h>

#include <string>

#include "runtime/backend.h"
#include "runtime/internal.h"
#include "runtime/page_console.h"

namespace pp {
namespace {

// Asyncify unwinds the program's stack into the browser here and winds it
// back when the page calls wakeUp.
EM_JS(void, pp_js_sleep, (double ms),
      { Asyncify.handleSleep(function(wakeUp) { Module["ppConsole"].sleep(ms, wakeUp); }); });
// Both throw out of the instance; the page carries on.
EM_JS(void, pp_js_hand_over, (const char* name),
      { Module["ppConsole"].handOver(UTF8ToString(name)); });
EM_JS(void, pp_js_end_chain, (int status), { Module["ppConsole"].endChain(status); });

void sleepInBrowser(std::int64_t when_us) {
  const std::int64_t wait_us = when_us - monotonicMicros();
  if (wait_us > 0) pp_js_sleep(static_cast<double>(wait_us) / 1000);
}

[[noreturn]] void stopInPage(const ProgramStop& stop) {
  switch (stop.kind) {
    case ProgramStop::Kind::ChainTo:
      web::handOver(stop.next_program);
    case ProgramStop::Kind::Error:
      detail::reportError(stop.report, "Press Enter to play again.");
      detail::markChainEnded(1);
      web::endChain(1);
    case ProgramStop::Kind::End:
    case ProgramStop::Kind::NoKeyQueued:
      break;
  }
  detail::markChainEnded(0);
  web::endChain(0);
}

// The audio callback runs on the page's thread every 21 ms.
constexpr std::int64_t kQueueLead_us = 30000;

// The page's timed waits are the window's: the futex wait with a time limit
// is the page's too.
const Backend kPageConsole{monotonicMicros,
                           sleepInBrowser,
                           kRealConsole.seed,
                           kQueueLead_us,
                           detail::waitForKeySignal,
                           kRealConsole.wait_for_key_until,
                           stopInPage,
                           nullptr};
// A test page's virtual time, as on the test console.
const Backend kPageVirtualConsole{
    kTestConsole.now_us,      kTestConsole.sleep_until_us,     kTestConsole.seed, 0,
    detail::waitForKeySignal, kTestConsole.wait_for_key_until, stopInPage,        nullptr};

}  // namespace

const Backend& programBackend(const Segment& segment) {
  return segment.virtual_time ? kPageVirtualConsole : kPageConsole;
}

namespace web {

void handOver(std::string_view program) {
  const std::string name(program);
  pp_js_hand_over(name.c_str());
  __builtin_unreachable();
}

void endChain(int status) {
  pp_js_end_chain(status);
  __builtin_unreachable();
}

}  // namespace web
}  // namespace pp
