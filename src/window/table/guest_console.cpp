// The guest's event loop: the window's own keys, the rest to the table.
#include "window/table/guest_console.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "runtime/segment.h"
#include "table_native/relay_servers.h"
#include "window/actions.h"
#include "window/announcer.h"
#include "window/audio.h"
#include "window/display.h"
#include "window/event_wait.h"
#include "window/keys.h"
#include "window/options.h"
#include "window/screen_upkeep.h"
#include "window/shown_picture.h"
#include "window/table/window_table.h"
#include "window/window.h"

namespace pp {
namespace {

// The table and the shown picture meet in segment_: servicing the table comes first in each round,
// then shown_ draws from the segment. Errors leave as exceptions and are reported by
// runTableGuest().
class GuestConsole {
 public:
  GuestConsole(Segment& segment, const HostOptions& options, const table_native::JoinLink& link)
      : segment_(segment),
        window_(options),
        audio_(segment, options.volume_percent, options.muted),
        announcer_(window_, segment.font16),
        actions_(segment, window_, audio_, announcer_),
        table_(joinTable(segment, link, tablePlaceOf(options.table, link.site).servers)) {}

  int run() {
    // At once, with the table's word that it is joining over a black screen.
    table_->service(announcer_, SDL_GetTicks64());
    // Drawn before reveal(), so the window appears with its content already in place.
    shown_.update(segment_, window_, SDL_GetTicks64(), announcer_.takeChange());
    window_.reveal();
    for (;;) {
      // Sleeps until an event comes or the nearest deadline is reached. The relay's threads end
      // the sleep through an event of their own, so what they bring does not wait for the timeout.
      takeEvents(waitTimeout_ms(), driver_waits_,
                 [this](const SDL_Event& event) { handle(event); });
      if (const std::optional<std::string> trouble = windowSystemTrouble()) {
        std::fprintf(stderr, "pawns: %s; the window closes.\n", trouble->c_str());
        return 0;
      }
      // Looked at once the batch is through: events taken after SDL_QUIT are still handled, but
      // nothing more is serviced or drawn.
      if (closed_) return 0;
      audio_.service();
      // One time serves the whole round. The order matters: the table may announce a word,
      // expire() then drops what has run out, and takeChange() hands both changes to the same
      // redraw.
      const std::uint64_t now_ms = SDL_GetTicks64();
      table_->service(announcer_, now_ms);
      announcer_.expire(now_ms);
      shown_.update(segment_, window_, now_ms, announcer_.takeChange());
    }
  }

 private:
  void handle(const SDL_Event& event) {
    // Asking the table also clears its pending mark, without which the relay's next wake() would
    // push no event.
    if (audio_.isOurs(event) || table_->isOurs(event))
      return;  // serviced once the events are taken
    if (redrawsWhole(event, window_, shown_)) return;
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_KEYDOWN:
        pressKey(event.key);
        break;
      case SDL_TEXTINPUT:
        // One text event can carry several characters; each becomes a key of its own, in order.
        for (const KeyCode& code : keysForText(event.text.text)) table_->takesKey(code);
        break;
      default:
        break;
    }
  }

  // The first match takes the key: the table key, then the window's own actions, and only then the
  // guest's keys. A key used by the window therefore never reaches the table.
  void pressKey(const SDL_KeyboardEvent& key) {
    if (isTableKey(key.keysym.sym, key.keysym.mod)) {
      table_->tableKey(announcer_);
      return;
    }
    const HostAction action = hostActionFor(key.keysym.sym, key.keysym.mod);
    if (action != HostAction::None) {
      // press() is told of key repeats, so an action can treat a held key differently. When it
      // returns true, the next update redraws the whole picture.
      if (actions_.press(action, key.repeat != 0, SDL_GetTicks64())) shown_.redrawWhole();
      return;
    }
    if (const std::optional<KeyCode> code = keyForKeyDown(key.keysym.sym, key.keysym.mod))
      table_->takesKey(*code);
  }

  int waitTimeout_ms() {
    return untilScreenUpkeep_ms(table_->serviceIn_ms(), segment_, announcer_, audio_,
                                SDL_GetTicks64());
  }

  // The order of these members counts: they are built from top to bottom and destroyed from bottom
  // to top. SDL's video is thus up before the window, and the table, whose relay threads push SDL
  // events, goes before the window and the video.
  Segment& segment_;
  SdlVideo video_;
  HostWindow window_;
  HostAudio audio_;
  Announcer announcer_;
  WindowActions actions_;
  ShownPicture shown_;
  std::unique_ptr<WindowTable> table_;
  const bool driver_waits_ = driverWaits();
  bool closed_ = false;
};

}  // namespace

int runTableGuest(Segment& segment, const HostOptions& options) {
  std::string why;
  const std::optional<table_native::JoinLink> link =
      table_native::parseJoinLink(options.table.join_link, &why);
  // A link that cannot be read ends with 2 before any window is opened, apart from the 1 for a
  // failed start.
  if (!link) {
    std::fprintf(stderr, "pawns: %s\n", why.c_str());
    return 2;
  }
  try {
    GuestConsole console(segment, options, *link);
    return console.run();
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "pawns: the table cannot start: %s.\n", error.what());
    return 1;
  }
}

}  // namespace pp
