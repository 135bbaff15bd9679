// The run-time's ties to the page: the segment lives in this instance's
// memory (the page copies it from one instance to the next at a hand-over),
// waits hand control back to the browser, and a hand-over or the end of the
// chain leaves the instance for good, as an exec or an exit would.
#include "runtime/web_console.h"

#include <emscripten.h>

#include <cmath>
#include <new>
#include <string>

#include "runtime/segment.h"
#include "web/web_segment.h"

namespace pp {
namespace {

alignas(Segment) unsigned char g_storage[sizeof(Segment)];

// Asyncify unwinds the program's stack into the browser here and winds it
// back when the page calls wakeUp.
EM_JS(void, pp_js_sleep, (double ms),
      { Asyncify.handleSleep(function(wakeUp) { Module["ppConsole"].sleep(ms, wakeUp); }); });
EM_JS(void, pp_js_wait_signal, (std::uint32_t * word, std::uint32_t seen, int timeout_ms), {
  Asyncify.handleSleep(
      function(wakeUp) { Module["ppConsole"].waitSignal(word, seen, timeout_ms, wakeUp); });
});
EM_JS(void, pp_js_signal, (std::uint32_t * word), { Module["ppConsole"].signal(word); });
EM_JS(void, pp_js_hand_over, (const char* name),
      { Module["ppConsole"].handOver(UTF8ToString(name)); });
EM_JS(void, pp_js_end_chain, (int status), { Module["ppConsole"].endChain(status); });

}  // namespace

Segment* instanceSegment() {
  return reinterpret_cast<Segment*>(g_storage);
}

int createSegment(bool virtual_time, std::uint64_t seed, std::string* error) {
  return initSegment(g_storage, virtual_time, seed, error) ? kInstanceSegment : -1;
}

Segment* mapSegment(int fd) {
  if (fd != kInstanceSegment || !isConsoleSegment(*instanceSegment())) return nullptr;
  return instanceSegment();
}

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int timeout_ms) {
  pp_js_wait_signal(reinterpret_cast<std::uint32_t*>(&word), seen, timeout_ms);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  pp_js_signal(reinterpret_cast<std::uint32_t*>(&word));
}

std::int64_t monotonicMicros() {
  return static_cast<std::int64_t>(std::llround(emscripten_get_now() * 1000));
}

namespace web {

void sleepUntilMicros(std::int64_t when_us) {
  const std::int64_t wait_us = when_us - monotonicMicros();
  if (wait_us > 0) pp_js_sleep(static_cast<double>(wait_us) / 1000);
}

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
