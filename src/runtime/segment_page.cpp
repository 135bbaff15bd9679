// The segment in a web page: in the instance's own memory, with the page's
// signal for the futex and the browser's clock.
#include <emscripten.h>

#include <cmath>

#include "runtime/page_console.h"

namespace pp {
namespace {

alignas(Segment) unsigned char g_storage[sizeof(Segment)];

// Asyncify unwinds the program's stack into the browser here and winds it
// back when the page calls wakeUp.
EM_JS(void, pp_js_wait_signal, (std::uint32_t * word, std::uint32_t seen, int timeout_ms), {
  Asyncify.handleSleep(
      function(wakeUp) { Module["ppConsole"].waitSignal(word, seen, timeout_ms, wakeUp); });
});
EM_JS(void, pp_js_signal, (std::uint32_t * word), { Module["ppConsole"].signal(word); });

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

void unmapSegment(Segment*) {}

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, int timeout_ms) {
  pp_js_wait_signal(reinterpret_cast<std::uint32_t*>(&word), seen, timeout_ms);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  pp_js_signal(reinterpret_cast<std::uint32_t*>(&word));
}

std::int64_t monotonicMicros() {
  return static_cast<std::int64_t>(std::llround(emscripten_get_now() * 1000));
}

}  // namespace pp
