// The console host's event loop and the parts it routes events to.
#include "window/loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/render.h"
#include "console/resume_offer.h"
#include "keeping/game_keeping.h"
#include "window/audio.h"
#include "window/chain.h"
#include "window/desktop_identity.h"
#include "window/display.h"
#include "window/keys.h"
#include "window/notice.h"
#include "window/picture_changes.h"
#include "window/png_writer.h"
#include "window/program_watch.h"
#include "window/window.h"

namespace pp {
namespace {

// Blinking text: on and off for 16 frames of a 60 Hz monitor each.
constexpr Uint64 kBlinkPhase_ms = 267;
// While a program runs without waiting for a key it may be animating: look
// at video memory once a frame. While it waits, its state signal wakes us.
constexpr int kRunningPoll_ms = 16;
constexpr int kNoTimeout = -1;
constexpr int kUnwatchedPoll_ms = 100;
constexpr int kVolumeStep_percent = 10;

// No window could be opened, and why.
class NoWindow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only a driver that shows the game will do: the others would run it
// unseen, waiting for keys that cannot come.
class SdlVideo {
 public:
  SdlVideo() {
    announceApplicationId();
    catchWindowSystemErrors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoWindow(noVideoReason(SDL_GetError()));
    if (const std::optional<std::string> reason = windowlessReason()) {
      SDL_Quit();
      throw NoWindow(*reason);
    }
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// What the picture on screen was made from.
struct ShownPicture {
  std::uint32_t video_generation;
  ScreenMode mode;
  bool blink_visible;
  bool cursor_shown;
  std::int8_t cursor_row;
  std::int8_t cursor_column;
  std::uint8_t cursor_colour;
  bool operator==(const ShownPicture&) const = default;
};

// SDL sleeps in the system until an event comes only with these video
// drivers; with the others (offscreen, dummy, kmsdrm) SDL_WaitEventTimeout
// polls every millisecond, so we poll every kPollStep_ms ourselves.
constexpr const char* kDriversThatWait[] = {"x11", "wayland", "windows", "cocoa"};
constexpr int kPollStep_ms = 25;

bool driverWaits() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  for (const char* waiting : kDriversThatWait)
    if (std::strcmp(driver, waiting) == 0) return true;
  return false;
}

int soonest(int a_ms, int b_ms) {
  if (a_ms == kNoTimeout) return b_ms;
  if (b_ms == kNoTimeout) return a_ms;
  return std::min(a_ms, b_ms);
}

// `timeout_ms` kNoTimeout: until an event comes.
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

bool blinkVisible() {
  return (SDL_GetTicks64() / kBlinkPhase_ms) % 2 == 0;
}

class ConsoleHost {
 public:
  ConsoleHost(Segment& segment, HostChain& chain, StartGate& gate, const HostOptions& options)
      : segment_(segment),
        chain_(chain),
        gate_(gate),
        window_(options),
        audio_(segment, options.volume_percent, options.muted),
        watch_(segment, chain.program()) {}

  int run() {
    offerOrStart();
    for (;;) {
      SDL_Event event;
      if (waitForEvent(event, waitTimeout_ms(), driver_waits_)) {
        handle(event);
        while (SDL_PollEvent(&event)) handle(event);
      }
      if (const std::optional<std::string> trouble = windowSystemTrouble()) {
        std::fprintf(stderr, "pawns: %s; the game ends.\n", trouble->c_str());
        closeWindow();
      }
      audio_.service();
      if (finished_) return exit_status_;
      if (!showing_report_) noteChainEnd();
      if (finished_) return exit_status_;
      tellKeepingFailure();
      expireNotice();
      showPicture();
    }
  }

 private:
  void handle(const SDL_Event& event) {
    if (watch_.isOurs(event)) {
      watch_.acknowledgeEvent();
      return;
    }
    if (audio_.isOurs(event)) return;  // serviced once the events are taken
    switch (event.type) {
      case SDL_QUIT:
        closeWindow();
        break;
      case SDL_KEYDOWN:
        pressKey(event.key);
        break;
      case SDL_TEXTINPUT:
        typeText(event.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          needs_present_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        window_.forgetTextures();
        needs_present_ = true;
        break;
      default:
        break;
    }
  }

  void pressKey(const SDL_KeyboardEvent& key) {
    const HostAction action = hostActionFor(key.keysym.sym, key.keysym.mod);
    if (action != HostAction::None) {
      // Holding a toggle key must not flip it back and forth.
      const bool repeatable = action == HostAction::VolumeDown || action == HostAction::VolumeUp;
      if (!key.repeat || repeatable) perform(action);
      return;
    }
    if (const std::optional<KeyCode> code = keyForKeyDown(key.keysym.sym, key.keysym.mod))
      deliver(*code);
  }

  void typeText(const char* utf8) {
    for (const KeyCode& code : keysForText(utf8)) deliver(code);
  }

  // With the window open the game starts keeping itself, and a kept game
  // is offered before the chain's first program starts.
  void offerOrStart() {
    keeping_.emplace(segment_);
    chain_.keepWith(keeping_->keeper());
    SnapshotStore* store = keeping_->store();
    SnapshotStore::Found found = store != nullptr ? store->load() : SnapshotStore::Found{};
    if (!ResumeOffer::needed(found)) {
      gate_.open("PAWNS");
      return;
    }
    if (found.unreadable())
      std::fprintf(stderr, "pawns: the kept game in %s cannot be read: %s\n",
                   store->folder().c_str(), found.problem.c_str());
    offer_.emplace(segment_, *store, std::move(found));
  }

  void deliver(const KeyCode& code) {
    // The error report stays on screen until a key is pressed.
    if (showing_report_) {
      finished_ = true;
      return;
    }
    if (offer_) {
      if (const std::optional<std::string> program = offer_->answer(code)) {
        offer_.reset();
        gate_.open(*program);
      }
      return;
    }
    pushKey(segment_, code);  // a full buffer drops the key, as the PC's did
  }

  void perform(HostAction action) {
    switch (action) {
      case HostAction::ToggleFullscreen:
        window_.toggleFullscreen();
        needs_present_ = true;
        break;
      case HostAction::Screenshot:
        screenshot(false);
        break;
      case HostAction::AspectScreenshot:
        screenshot(true);
        break;
      case HostAction::ToggleMute:
        audio_.setMuted(!audio_.muted());
        std::printf("pawns: sound %s\n", audio_.muted() ? "muted" : "on");
        announce(audio_.muted() ? "Sound muted" : "Sound on");
        break;
      case HostAction::VolumeDown:
      case HostAction::VolumeUp: {
        const int step =
            action == HostAction::VolumeUp ? kVolumeStep_percent : -kVolumeStep_percent;
        audio_.setVolumePercent(audio_.volumePercent() + step);
        audio_.setMuted(false);
        std::printf("pawns: volume %d%%\n", audio_.volumePercent());
        announce("Volume " + std::to_string(audio_.volumePercent()) + "%");
        break;
      }
      case HostAction::None:
        break;
    }
    std::fflush(stdout);
  }

  void screenshot(bool display_aspect) {
    const ScreenMode mode = segment_.mode;
    Frame frame = renderFrame(segment_, mode, blinkVisible());
    if (display_aspect) frame = atDisplayAspect(frame);
    std::string error;
    const std::string path = writeNewPng(".", "pawns-screenshot", frame, &error);
    if (path.empty()) {
      std::fprintf(stderr, "pawns: no screenshot: %s\n", error.c_str());
      announce("No screenshot");
    } else {
      std::printf("Screenshot written to %s\n", path.c_str());
      announce("Screenshot " + path.substr(path.find_last_of('/') + 1));
    }
  }

  void announce(const std::string& text, std::uint64_t shown_ms = kNoticeShown_ms) {
    notice_.show(text, SDL_GetTicks64(), shown_ms);
    window_.setNotice(noticeImage(text, segment_.font16));
    notice_changed_ = true;
  }

  // Said on the terminal by the keeper; on the screen too, once, since a
  // later resume would quietly go back to the last snapshot that was kept.
  void tellKeepingFailure() {
    SnapshotKeeper* keeper = keeping_ ? keeping_->keeper() : nullptr;
    if (keeper == nullptr) return;
    const std::string why = keeper->takeNewFailure();
    if (!why.empty()) announce(notKeptNotice(why), kTroubleShown_ms);
  }

  void expireNotice() {
    if (!notice_.expire(SDL_GetTicks64())) return;
    window_.setNotice({});
    notice_changed_ = true;
  }

  void noteChainEnd() {
    if (!chain_.ended()) return;
    exit_status_ = chain_.exitStatus();
    // A report the program painted stays in view until a key is pressed.
    showing_report_ = chain_.leftReport();
    finished_ = !showing_report_;
  }

  void closeWindow() {
    finished_ = true;
    if (showing_report_) return;
    chain_.stop();
    exit_status_ = 0;
  }

  ShownPicture currentPicture() const {
    const ScreenMode mode = segment_.mode;
    const bool cursor = segment_.cursor_shown.load() != 0;
    return ShownPicture{
        segment_.video_generation.load(std::memory_order_acquire),
        mode,
        !hasBlinkingCells(segment_, mode) || blinkVisible(),
        cursor,
        cursor ? segment_.cursor_row : std::int8_t{0},
        cursor ? segment_.cursor_column : std::int8_t{0},
        cursor ? static_cast<std::uint8_t>(segment_.foreground & 15) : std::uint8_t{0}};
  }

  void showPicture() {
    const ShownPicture now = currentPicture();
    const bool changed = !shown_ || !(*shown_ == now);
    if (!changed && !needs_present_ && !notice_changed_) return;
    try {
      // The picture shown is kept, so that only what differs from it is
      // scaled and sent to the screen: a dialogue, a blinking cell.
      renderInto(segment_, now.mode, now.blink_visible, next_);
      const bool whole = needs_present_ || !(next_.width == shown_picture_.width &&
                                             next_.height == shown_picture_.height);
      window_.show(next_, whole ? std::vector<Rect>{} : changedRegions(shown_picture_, next_),
                   whole);
      std::swap(next_, shown_picture_);
      needs_present_ = false;
    } catch (const SdlError& error) {
      // Said once, not at every frame while it lasts.
      if (last_error_ != error.what()) std::fprintf(stderr, "pawns: %s\n", error.what());
      last_error_ = error.what();
      shown_picture_ = Frame{};
    }
    shown_ = now;
    notice_changed_ = false;
  }

  // Until the next thing to do: the next look at a running program's
  // picture, the next blink phase; a waiting program on a still picture
  // leaves nothing to do until an event or its state signal.
  int waitTimeout_ms() {
    const bool waiting = showing_report_ || offer_ || segment_.waiting_for_key.load() != 0;
    int timeout_ms = waiting ? (watch_.active() ? kNoTimeout : kUnwatchedPoll_ms) : kRunningPoll_ms;
    if (hasBlinkingCells(segment_, segment_.mode)) {
      // A millisecond past the turn, so the wake-up finds the new phase.
      const auto to_turn_ms =
          static_cast<int>(kBlinkPhase_ms - SDL_GetTicks64() % kBlinkPhase_ms) + 1;
      timeout_ms = soonest(timeout_ms, to_turn_ms);
    }
    timeout_ms = soonest(timeout_ms, notice_.remaining_ms(SDL_GetTicks64()));
    // A snapshot in writing may fail: its outcome is looked at soon.
    SnapshotKeeper* keeper = keeping_ ? keeping_->keeper() : nullptr;
    if (keeper != nullptr && keeper->busy()) timeout_ms = soonest(timeout_ms, kRunningPoll_ms);
    return soonest(timeout_ms, audio_.serviceIn_ms());
  }

  Segment& segment_;
  HostChain& chain_;
  StartGate& gate_;
  std::optional<GameKeeping> keeping_;
  std::optional<ResumeOffer> offer_;
  SdlVideo video_;
  HostWindow window_;
  HostAudio audio_;
  ProgramWatch watch_;
  const bool driver_waits_ = driverWaits();
  std::optional<ShownPicture> shown_;
  Frame shown_picture_;
  Frame next_;
  std::string last_error_;
  bool needs_present_ = true;
  Notice notice_;
  bool notice_changed_ = false;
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
