// The window's own keys at work, each with its word to the player.
#include "window/actions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/render.h"
#include "runtime/segment.h"
#include "window/announcer.h"
#include "window/audio.h"
#include "window/blink.h"
#include "window/notice.h"
#include "window/pictures_folder.h"
#include "window/png_writer.h"
#include "window/window.h"

namespace pp {
namespace {

constexpr int kVolumeStep_percent = 10;

// A path in the home folder as ~/..., as the player knows it.
std::string shownPath(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return path;
  const std::string prefix = std::string(home) + "/";
  return path.rfind(prefix, 0) == 0 ? "~/" + path.substr(prefix.size()) : path;
}

}  // namespace

bool WindowActions::press(HostAction action, bool repeat, std::uint64_t now_ms) {
  // Holding a toggle key must not flip it back and forth.
  const bool repeatable = action == HostAction::VolumeDown || action == HostAction::VolumeUp;
  if (repeat && !repeatable) return false;
  perform(action, now_ms);
  std::fflush(stdout);
  return action == HostAction::ToggleFullscreen;
}

void WindowActions::perform(HostAction action, std::uint64_t now_ms) {
  switch (action) {
    case HostAction::ToggleFullscreen:
      window_.toggleFullscreen();
      break;
    case HostAction::Screenshot:
      screenshot(false, now_ms);
      break;
    case HostAction::NativeScreenshot:
      screenshot(true, now_ms);
      break;
    case HostAction::ToggleMute:
      audio_.setMuted(!audio_.muted());
      std::printf("pawns: sound %s\n", audio_.muted() ? "muted" : "on");
      announcer_.announce(audio_.muted() ? "Sound muted" : "Sound on", now_ms);
      break;
    case HostAction::VolumeDown:
      changeVolume(-kVolumeStep_percent, now_ms);
      break;
    case HostAction::VolumeUp:
      changeVolume(kVolumeStep_percent, now_ms);
      break;
    // The window's guide takes these before they come here.
    case HostAction::Help:
    case HostAction::ToggleVoice:
    case HostAction::SayBoard:
    case HostAction::None:
      break;
  }
}

void WindowActions::changeVolume(int step_percent, std::uint64_t now_ms) {
  audio_.setVolumePercent(audio_.volumePercent() + step_percent);
  audio_.setMuted(false);
  std::printf("pawns: volume %d%%\n", audio_.volumePercent());
  announcer_.announce("Volume " + std::to_string(audio_.volumePercent()) + "%", now_ms);
}

// The notice is the only word a game started from a launcher gives, so it
// names the file, or why none was written.
void WindowActions::screenshot(bool native, std::uint64_t now_ms) {
  const ScreenMode mode = segment_.screen.mode;
  Frame frame = renderFrame(segment_, mode, blinkVisible(now_ms));
  if (!native) frame = atDisplayAspect(frame);
  std::string error;
  const std::string path = writeNewPng(picturesFolder(), "pawns-screenshot", frame, &error);
  if (path.empty()) {
    std::fprintf(stderr, "pawns: no screenshot: %s\n", error.c_str());
    announcer_.announce("No screenshot: " + shownPath(error), now_ms, kTroubleShown_ms);
  } else {
    std::printf("Screenshot written to %s\n", path.c_str());
    announcer_.announce("Screenshot " + shownPath(path), now_ms);
  }
}

}  // namespace pp
