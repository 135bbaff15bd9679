// Speaking through libspeechd.
#include "window/speech_dispatcher.h"

#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <ctime>

namespace pp {
namespace {

constexpr const char* kClientName = "pawns-parade";

// A write to a server that has gone raises SIGPIPE, which would end the
// window and the game with it: during a call to the library the signal is
// held back, and one it raised is taken, so the call only fails.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    pending_before_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!pending_before_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{0, 0};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_;
  sigset_t before_;
  bool pending_before_;
};

class SpeechDispatcher : public Speech {
 public:
  explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {}
  ~SpeechDispatcher() override {
    const PipeSignalHeld held;
    spd_close(connection_);
  }
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  bool say(const std::string& text) override {
    const PipeSignalHeld held;
    // Words of a screen the game has left are no use any more.
    spd_cancel(connection_);
    return spd_say(connection_, SPD_TEXT, text.c_str()) >= 0;
  }
  void hush() override {
    const PipeSignalHeld held;
    spd_cancel(connection_);
  }

 private:
  SPDConnection* connection_;
};

// The library's reason, which it allocates, or a word of our own.
std::string reasonOf(char* error) {
  if (error == nullptr) return "no speech server answers";
  std::string reason = error;
  std::free(error);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason.empty() ? "no speech server answers" : reason;
}

}  // namespace

std::unique_ptr<Speech> openSpeechDispatcher(std::string& why) {
  const PipeSignalHeld held;
  char* error = nullptr;
  SPDConnection* connection =
      spd_open2(kClientName, "game", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (connection == nullptr) {
    why = reasonOf(error);
    return nullptr;
  }
  std::free(error);
  return std::make_unique<SpeechDispatcher>(connection);
}

}  // namespace pp
