#include "console/host_loop.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/game_keeping.h"
#include "console/host_audio.h"
#include "console/host_chain.h"
#include "console/host_display.h"
#include "console/host_keys.h"
#include "console/host_window.h"
#include "console/png_writer.h"
#include "console/render.h"
#include "console/resume_offer.h"

namespace pp {
namespace {

// Blinking text: on and off for 16 frames of a 60 Hz monitor each.
constexpr Uint64 kBlinkPhase_ms = 267;
// While a program runs without waiting for a key it may be animating: look
// at video memory once a frame. While it waits, its state signal wakes us.
constexpr int kRunningPoll_ms = 16;
constexpr int kWaitingPoll_ms = 100;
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

// Wakes the event loop the moment the program starts waiting for a key or
// ends, so what it drew last shows at once.
class ProgramWatch {
 public:
  // Without a free event type the loop's own polling has to do.
  explicit ProgramWatch(Segment& segment) : segment_(segment) {
    event_type_ = SDL_RegisterEvents(1);
    if (event_type_ != kNoEventType) thread_ = std::thread([this] { watch(); });
  }
  ~ProgramWatch() {
    stop_.store(true);
    futexWakeAll(segment_.state_signal);
    if (thread_.joinable()) thread_.join();
  }
  ProgramWatch(const ProgramWatch&) = delete;
  ProgramWatch& operator=(const ProgramWatch&) = delete;

  bool isOurs(const SDL_Event& event) const {
    return event_type_ != kNoEventType && event.type == event_type_;
  }
  void taken() { pending_.store(false); }

 private:
  void watch() {
    std::uint32_t seen = segment_.state_signal.load();
    while (!stop_.load()) {
      futexWait(segment_.state_signal, seen, 1000);
      const std::uint32_t now = segment_.state_signal.load();
      if (now == seen) continue;
      seen = now;
      if (pending_.exchange(true)) continue;  // one wake-up in the queue is enough
      SDL_Event event{};
      event.type = event_type_;
      SDL_PushEvent(&event);
    }
  }

  static constexpr Uint32 kNoEventType = static_cast<Uint32>(-1);

  Segment& segment_;
  Uint32 event_type_ = kNoEventType;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pending_{false};
  std::thread thread_;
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
  bool sameButBlink(const ShownPicture& other) const {
    ShownPicture flipped = other;
    flipped.blink_visible = blink_visible;
    return *this == flipped;
  }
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

bool waitForEvent(SDL_Event& event, int timeout_ms, bool driver_waits) {
  if (driver_waits) return SDL_WaitEventTimeout(&event, timeout_ms) != 0;
  const Uint64 until_ms = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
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
        watch_(segment) {}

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
      if (finished_) return exit_status_;
      if (!showing_report_) checkProgram();
      if (finished_) return exit_status_;
      showPicture();
    }
  }

 private:
  void handle(const SDL_Event& event) {
    if (watch_.isOurs(event)) {
      watch_.taken();
      return;
    }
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
        shown_.reset();
        uploaded_.reset();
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
        break;
      case HostAction::VolumeDown:
      case HostAction::VolumeUp: {
        const int step =
            action == HostAction::VolumeUp ? kVolumeStep_percent : -kVolumeStep_percent;
        audio_.setVolumePercent(audio_.volumePercent() + step);
        audio_.setMuted(false);
        std::printf("pawns: volume %d%%\n", audio_.volumePercent());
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
    if (path.empty())
      std::fprintf(stderr, "pawns: no screenshot: %s\n", error.c_str());
    else
      std::printf("Screenshot written to %s\n", path.c_str());
  }

  void checkProgram() {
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
    if (!changed && !needs_present_) return;
    try {
      // A blink phase that turns over an unchanged picture shows the picture
      // kept from that phase before.
      const int slot = now.blink_visible ? 1 : 0;
      const bool only_blink = shown_ && !needs_present_ && shown_->sameButBlink(now);
      if (!only_blink) window_.dropKept();
      if (!only_blink || !window_.presentKept(slot)) {
        if (!uploaded_ || !(*uploaded_ == now)) {
          window_.upload(segment_, now.mode, now.blink_visible);
          uploaded_ = now;
        }
        window_.present(slot);
      }
    } catch (const SdlError& error) {
      // Said once, not at every frame while it lasts.
      if (last_error_ != error.what()) std::fprintf(stderr, "pawns: %s\n", error.what());
      last_error_ = error.what();
    }
    shown_ = now;
    needs_present_ = false;
  }

  int waitTimeout_ms() const {
    const bool waiting = showing_report_ || offer_ || segment_.waiting_for_key.load() != 0;
    int timeout_ms = waiting ? kWaitingPoll_ms : kRunningPoll_ms;
    if (hasBlinkingCells(segment_, segment_.mode)) {
      const Uint64 to_turn_ms = kBlinkPhase_ms - SDL_GetTicks64() % kBlinkPhase_ms;
      timeout_ms = std::min(timeout_ms, static_cast<int>(to_turn_ms));
    }
    return timeout_ms;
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
  std::optional<ShownPicture> uploaded_;  // what the window's texture holds
  std::string last_error_;
  bool needs_present_ = true;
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
