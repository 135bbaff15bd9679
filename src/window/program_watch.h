// Wakes the host's event loop the moment the program starts waiting for a key
// or ends, so what it drew last shows at once; a program killed by a signal
// says nothing, so its end is watched too.
#pragma once

#include <SDL_events.h>
#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace pp {

struct Segment;

class ProgramWatch {
 public:
  // Without a free event type the loop's own polling has to do.
  ProgramWatch(Segment& segment, pid_t program);
  ~ProgramWatch();
  ProgramWatch(const ProgramWatch&) = delete;
  ProgramWatch& operator=(const ProgramWatch&) = delete;

  bool active() const { return event_type_ != kNoEventType; }
  bool isOurs(const SDL_Event& event) const {
    return event_type_ != kNoEventType && event.type == event_type_;
  }
  // The loop took our event: the next change may post another.
  void acknowledgeEvent() { pending_.store(false); }

 private:
  static constexpr Uint32 kNoEventType = static_cast<Uint32>(-1);
  // Whether the watch, and so the window, is gone: shared with the thread
  // that waits for the program's end, which may outlive the watch.
  struct WatchGone {
    std::mutex lock;
    bool gone = false;
  };

  Segment& segment_;
  std::shared_ptr<WatchGone> gone_ = std::make_shared<WatchGone>();
  Uint32 event_type_ = kNoEventType;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pending_{false};
  std::thread thread_;
};

}  // namespace pp
