// The console host's event loop and the parts it routes events to.
#include "window/loop.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "keeping/game_keeping.h"
#include "runtime/segment.h"
#include "window/actions.h"
#include "window/announcer.h"
#include "window/audio.h"
#include "window/chain.h"
#include "window/display.h"
#include "window/event_wait.h"
#include "window/guide.h"
#include "window/keys.h"
#include "window/options.h"
#include "window/program_watch.h"
#include "window/screen_upkeep.h"
#include "window/shown_picture.h"
#include "window/speech_dispatcher.h"
#include "window/start_gate.h"
#include "window/table/window_table.h"
#include "window/window.h"

namespace pp {
namespace {

// While a program runs without waiting for a key it may be animating: look
// at video memory once a frame. While it waits, its state signal wakes us.
constexpr int kRunningPoll_ms = 16;
constexpr int kUnwatchedPoll_ms = 100;
// A first program that neither waits for a key nor ends this long after the
// start gets its window all the same, showing what it drew so far.
constexpr std::uint64_t kFirstPictureLimit_ms = 2000;

// Once SDL's video is up, a window can be shown: the game starts keeping
// itself and the chain's first program starts, drawing its first picture
// while the window is made. The chain's first process may offer what the
// game kept.
struct StartedChain {
  StartedChain(Segment& segment, HostChain& chain, StartGate& gate) : keeping(segment) {
    chain.keepWith(keeping.keeper());
    gate.open(keeping.keeper() != nullptr);
  }
  GameKeeping keeping;
};

class ConsoleHost {
 public:
  ConsoleHost(Segment& segment, HostChain& chain, StartGate& gate, const HostOptions& options)
      : segment_(segment),
        chain_(chain),
        started_(segment, chain, gate),
        window_(options),
        audio_(segment, options.volume_percent, options.muted),
        watch_(segment, chain.program()),
        announcer_(window_, segment.font16),
        actions_(segment, window_, audio_, announcer_),
        guide_(segment, window_, announcer_, openSpeechDispatcher),
        speak_(options.speak),
        table_options_(options.table) {}

  int run() {
    tellNotKept();
    if (speak_) guide_.setVoice(true, SDL_GetTicks64());
    if (table_options_.host) hostTable();
    for (;;) {
      takeEvents(waitTimeout_ms(), driver_waits_,
                 [this](const SDL_Event& event) { handle(event); });
      if (const std::optional<std::string> trouble = windowSystemTrouble()) {
        std::fprintf(stderr, "pawns: %s; the game ends.\n", trouble->c_str());
        closeWindow();
      }
      audio_.service();
      const std::uint64_t table_ms = SDL_GetTicks64();
      if (table_) table_->service(announcer_, table_ms);
      if (finished_) return exit_status_;
      if (!showing_report_) noteChainEnd();
      if (finished_) return exit_status_;
      const std::uint64_t now_ms = SDL_GetTicks64();
      tellKeepingFailure(now_ms);
      if (!showing_report_) guide_.follow(now_ms);
      announcer_.expire(now_ms);
      if (!revealed_ && !revealWithFirstPicture(now_ms)) continue;
      const bool overlay_changed = guide_.takeChange();
      shown_.update(segment_, window_, now_ms, announcer_.takeChange() || overlay_changed);
    }
  }

 private:
  void handle(const SDL_Event& event) {
    if (watch_.isOurs(event)) {
      watch_.acknowledgeEvent();
      return;
    }
    if (audio_.isOurs(event)) return;             // serviced once the events are taken
    if (table_ && table_->isOurs(event)) return;  // serviced once the events are taken
    if (redrawsWhole(event, window_, shown_)) return;
    switch (event.type) {
      case SDL_QUIT:
        closeWindow();
        break;
      case SDL_KEYDOWN:
        pressKey(event.key);
        break;
      case SDL_TEXTINPUT:
        if (!guide_.takesText()) typeText(event.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        for (const KeyCode& code : guide_.click(event.button)) deliver(code);
        break;
      default:
        break;
    }
  }

  void pressKey(const SDL_KeyboardEvent& key) {
    if (isTableKey(key.keysym.sym, key.keysym.mod)) {
      if (table_)
        table_->tableKey(announcer_);
      else
        hostTable();
      return;
    }
    const HostAction action = hostActionFor(key.keysym.sym, key.keysym.mod);
    if (guide_.takesKey(action, key.keysym.sym, key.repeat != 0, SDL_GetTicks64())) return;
    if (action != HostAction::None) {
      if (actions_.press(action, key.repeat != 0, SDL_GetTicks64())) shown_.redrawWhole();
      return;
    }
    if (const std::optional<KeyCode> code = keyForKeyDown(key.keysym.sym, key.keysym.mod))
      deliver(*code);
  }

  void typeText(const char* utf8) {
    for (const KeyCode& code : keysForText(utf8)) deliver(code);
  }

  // The window appears with the first picture whole in it: once the first
  // program waits for a key (the title, the offer of a kept game) or has
  // ended (its report painted), never empty or half drawn.
  bool revealWithFirstPicture(std::uint64_t now_ms) {
    const bool ready =
        showing_report_ || waitsForKeyWithNoneQueued(segment_) || now_ms >= kFirstPictureLimit_ms;
    if (!ready) return false;
    shown_.update(segment_, window_, now_ms, announcer_.takeChange());
    try {
      window_.reveal();
    } catch (const SdlError& error) {
      std::fprintf(stderr, "pawns: %s\n", error.what());
      shown_.redrawWhole();
    }
    revealed_ = true;
    return true;
  }

  // A player who started the game from the desktop sees no terminal.
  void tellNotKept() {
    const std::string& why = started_.keeping.notKept();
    if (!why.empty()) announcer_.announce(notKeptNotice(why), SDL_GetTicks64(), kTroubleShown_ms);
  }

  void deliver(const KeyCode& code) {
    // The error report stays on screen until a key is pressed.
    if (showing_report_) {
      finished_ = true;
      return;
    }
    if (table_ && table_->takesKey(code)) return;
    pushKey(segment_, code);  // a full buffer drops the key, as the PC's did
  }

  // This window becomes the host of a new table.
  void hostTable() {
    try {
      table_ = pp::hostTable(segment_, tablePlaceOf(table_options_, table_options_.site),
                             announcer_, segment_.font16);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "pawns: the table cannot start: %s\n", error.what());
      announcer_.announce("The table cannot start", SDL_GetTicks64(), kTroubleShown_ms);
    }
  }

  void noteChainEnd() {
    if (!chain_.ended()) return;
    exit_status_ = chain_.exitStatus();
    // A report the program painted stays in view until a key is pressed.
    showing_report_ = chain_.leftReport();
    finished_ = !showing_report_;
  }

  // Said on the terminal by the keeper; on the screen too, once, since a
  // later resume would quietly go back to the last snapshot that was kept.
  void tellKeepingFailure(std::uint64_t now_ms) {
    SnapshotKeeper* keeper = started_.keeping.keeper();
    if (keeper == nullptr) return;
    const std::string why = keeper->takeNewFailure();
    if (!why.empty()) announcer_.announce(notKeptNotice(why), now_ms, kTroubleShown_ms);
  }

  void closeWindow() {
    finished_ = true;
    if (showing_report_) return;
    chain_.stop();
    exit_status_ = 0;
  }

  // Until the next thing to do: the next look at a running program's
  // picture, the next blink phase; a waiting program on a still picture
  // leaves nothing to do until an event or its state signal.
  int waitTimeout_ms() {
    const bool waiting = showing_report_ || waitsForKeyWithNoneQueued(segment_);
    int timeout_ms = waiting ? (watch_.active() ? kNoTimeout : kUnwatchedPoll_ms) : kRunningPoll_ms;
    const std::uint64_t now_ms = SDL_GetTicks64();
    if (!revealed_ && now_ms < kFirstPictureLimit_ms)
      timeout_ms = soonest(timeout_ms, static_cast<int>(kFirstPictureLimit_ms - now_ms));
    // A snapshot in writing may fail: its outcome is looked at soon.
    SnapshotKeeper* keeper = started_.keeping.keeper();
    if (keeper != nullptr && keeper->busy()) timeout_ms = soonest(timeout_ms, kRunningPoll_ms);
    if (table_) timeout_ms = soonest(timeout_ms, table_->serviceIn_ms());
    return untilScreenUpkeep_ms(timeout_ms, segment_, announcer_, audio_, now_ms);
  }

  Segment& segment_;
  HostChain& chain_;
  SdlVideo video_;
  StartedChain started_;
  HostWindow window_;
  HostAudio audio_;
  ProgramWatch watch_;
  Announcer announcer_;
  WindowActions actions_;
  Guide guide_;
  ShownPicture shown_;
  const bool speak_;
  const TableOptions table_options_;
  std::unique_ptr<WindowTable> table_;
  const bool driver_waits_ = driverWaits();
  bool revealed_ = false;
  bool showing_report_ = false;
  bool finished_ = false;
  int exit_status_ = 0;
};

}  // namespace

int runConsoleHost(Segment& segment, pid_t program, StartGate& gate, const HostOptions& options) {
  HostChain chain(segment, program);
  try {
    ConsoleHost host(segment, chain, gate, options);
    return host.run();
  } catch (const std::runtime_error& error) {
    // SdlError or NoWindow: either way the program has not started.
    std::fprintf(stderr, "pawns: no window could be opened: %s.\n", error.what());
    chain.kill();
    return 1;
  }
}

}  // namespace pp
