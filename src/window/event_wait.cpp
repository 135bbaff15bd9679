// Sleeping until the window's next event or a timeout.
#include "window/event_wait.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pp {
namespace {

// SDL sleeps in the system until an event comes only with these video
// drivers; with the others (offscreen, dummy, kmsdrm) SDL_WaitEventTimeout
// polls every millisecond, so we poll every kPollStep_ms ourselves.
constexpr const char* kDriversThatWait[] = {"x11", "wayland", "windows", "cocoa"};
constexpr int kPollStep_ms = 25;

}  // namespace

int soonest(int a_ms, int b_ms) {
  if (a_ms == kNoTimeout) return b_ms;
  if (b_ms == kNoTimeout) return a_ms;
  return std::min(a_ms, b_ms);
}

bool driverWaits() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  for (const char* waiting : kDriversThatWait)
    if (std::strcmp(driver, waiting) == 0) return true;
  return false;
}

bool waitForEvent(SDL_Event& event, int timeout_ms, bool driver_waits) {
  if (driver_waits) return SDL_WaitEventTimeout(&event, timeout_ms) != 0;
  const Uint64 until_ms =
      timeout_ms == kNoTimeout ? UINT64_MAX : SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
  for (;;) {
    if (SDL_PollEvent(&event)) return true;
    const Uint64 now_ms = SDL_GetTicks64();
    if (now_ms >= until_ms) return false;
    SDL_Delay(static_cast<Uint32>(std::min<Uint64>(until_ms - now_ms, kPollStep_ms)));
  }
}

}  // namespace pp
