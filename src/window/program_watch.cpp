// Waking the host's loop when the program waits for a key or ends.
#include "window/program_watch.h"

#include <sys/wait.h>

#include <cerrno>

#include "runtime/segment.h"
#include "window/signal_events.h"

namespace pp {

ProgramWatch::ProgramWatch(Segment& segment, pid_t program) : segment_(segment) {
  event_type_ = SDL_RegisterEvents(1);
  if (event_type_ == kNoEventType) return;
  thread_ = std::thread(
      [this] { postEventOnEachChange(segment_.state_signal, event_type_, stop_, pending_); });
  // Leaves the ended program to be reaped by the chain. It may outlive the
  // watch, so it shares only the flag that the watch is gone: a wake-up
  // event is sent to the window, which must still be there.
  std::thread([program, type = event_type_, gone = gone_] {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    const std::lock_guard<std::mutex> hold(gone->lock);
    if (gone->gone) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  }).detach();
}

ProgramWatch::~ProgramWatch() {
  {
    const std::lock_guard<std::mutex> hold(gone_->lock);
    gone_->gone = true;
  }
  stop_.store(true);
  // A changed word, so a watch about to wait returns at once.
  segment_.state_signal.fetch_add(1);
  futexWakeAll(segment_.state_signal);
  if (thread_.joinable()) thread_.join();
}

}  // namespace pp
