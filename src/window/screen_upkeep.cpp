// The upkeep every window shares.
#include "window/screen_upkeep.h"

#include "console/render.h"
#include "runtime/segment.h"
#include "window/announcer.h"
#include "window/audio.h"
#include "window/blink.h"
#include "window/event_wait.h"
#include "window/shown_picture.h"
#include "window/window.h"

namespace pp {

// Decides which events spoil the picture on screen, and how long a wait may last before something
// needs attention. An exposed or resized window only marks the picture for a whole redraw; a
// renderer reset also makes the window forget its textures first.
bool redrawsWhole(const SDL_Event& event, HostWindow& window, ShownPicture& shown) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_EXPOSED &&
          event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
        return false;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window.forgetTextures();
      break;
    default:
      return false;
  }
  shown.redrawWhole();
  return true;
}

int untilScreenUpkeep_ms(int timeout_ms, const Segment& segment, const Announcer& announcer,
                         const HostAudio& audio, std::uint64_t now_ms) {
  // The blink shortens the wait only while there are blinking cells, so a still screen causes no
  // wake-ups for it.
  if (hasBlinkingCells(segment, segment.screen.mode))
    timeout_ms = soonest(timeout_ms, untilBlinkTurn_ms(now_ms));
  timeout_ms = soonest(timeout_ms, announcer.remaining_ms(now_ms));
  return soonest(timeout_ms, audio.serviceIn_ms());
}

}  // namespace pp
