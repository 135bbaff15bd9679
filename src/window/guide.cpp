// The help, the voice and the clicks of the window.
#include "window/guide.h"

#include <cstdio>
#include <string>

#include "console/render.h"
#include "console/telling/board_taps.h"
#include "window/announcer.h"
#include "window/help_content.h"
#include "window/help_overlay.h"
#include "window/notice.h"
#include "window/window.h"

namespace pp {

bool Guide::takesKey(HostAction action, SDL_Keycode key, bool repeat, std::uint64_t now_ms) {
  // Holding a toggle key must not flip it back and forth.
  if (action == HostAction::Help) {
    if (!repeat) help_open_ ? closeHelp() : showHelp();
    return true;
  }
  if (action == HostAction::ToggleVoice) {
    if (!repeat) setVoice(!narrator_.on(), now_ms);
    return true;
  }
  if (action == HostAction::SayBoard) {
    if (repeat) return true;
    // Said where a player who pressed it by mistake, or too soon, sees it.
    if (!narrator_.on())
      announcer_.announce("The board is said with the voice on: F2", now_ms);
    else
      tellTrouble(narrator_.sayBoard(segment_), now_ms);
    return true;
  }
  if (!help_open_) return false;
  if (key == SDLK_ESCAPE && !repeat) closeHelp();
  return action == HostAction::None;
}

std::vector<KeyCode> Guide::click(const SDL_MouseButtonEvent& button) const {
  if (help_open_ || button.button != SDL_BUTTON_LEFT) return {};
  const std::optional<PicturePoint> point =
      window_.pictureAt(button.x, button.y, nativeSize(segment_.screen.mode));
  if (!point) return {};
  const std::optional<telling::TapKey> tap = telling::tapAt(segment_, point->x, point->y);
  if (!tap) return {};
  std::vector<KeyCode> keys;
  for (const char byte : tap->bytes) keys.push_back(KeyCode{1, {byte, 0}});
  if (tap->enter) keys.push_back(KeyCode{1, {'\r', 0}});
  return keys;
}

void Guide::setVoice(bool on, std::uint64_t now_ms) {
  const std::string word = narrator_.turn(on);
  if (on && !narrator_.on()) {
    tellTrouble(word, now_ms);
    return;
  }
  std::printf("pawns: voice %s\n", on ? "on" : "off");
  std::fflush(stdout);
  announcer_.announce(word, now_ms);
}

void Guide::follow(std::uint64_t now_ms) {
  tellTrouble(narrator_.follow(segment_), now_ms);
  // The help of a screen the game has left is of no use.
  if (help_open_ && segment_.wait_changes.load() != help_for_waits_) showHelp();
}

bool Guide::takeChange() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

void Guide::showHelp() {
  help_for_waits_ = segment_.wait_changes.load();
  window_.setHelp(helpImage(helpLines(helpContentFor(segment_)), segment_.font16));
  help_open_ = true;
  changed_ = true;
}

void Guide::closeHelp() {
  window_.setHelp({});
  help_open_ = false;
  changed_ = true;
}

// Said in a notice, since a game started from a launcher has no terminal,
// and on the terminal with the reason in full.
void Guide::tellTrouble(const std::string& notice, std::uint64_t now_ms) {
  if (notice.empty()) return;
  std::fprintf(stderr, "pawns: no voice (%s); the game plays on without it\n",
               narrator_.why().c_str());
  announcer_.announce(notice, now_ms, kTroubleShown_ms);
}

}  // namespace pp
