// Wakes the window's event loop when the relay brought something: libnats
// calls from its own threads, the loop reads on its own.
#pragma once

#include <SDL_events.h>

#include <atomic>

namespace pp {

class RelayWake {
 public:
  RelayWake() : event_type_(SDL_RegisterEvents(1)) {}
  RelayWake(const RelayWake&) = delete;
  RelayWake& operator=(const RelayWake&) = delete;

  // On any thread: one event for the loop, until it takes it.
  void wake() {
    if (event_type_ == kNoEventType || pending_.exchange(true)) return;
    SDL_Event event{};
    event.type = event_type_;
    SDL_PushEvent(&event);
  }
  bool isOurs(const SDL_Event& event) {
    if (event_type_ == kNoEventType || event.type != event_type_) return false;
    pending_.store(false);
    return true;
  }

 private:
  static constexpr Uint32 kNoEventType = static_cast<Uint32>(-1);
  Uint32 event_type_;
  std::atomic<bool> pending_{false};
};

}  // namespace pp
