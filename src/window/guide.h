// What the window does for a player who asks how to play, or who cannot see
// the screen: the help over the picture (F1), the voice (--speak, F2) with
// the key that says the board, and clicks on the board's pieces and dice.
// The loop hands it each key and click before the game may have it.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "console/key_names.h"
#include "runtime/segment.h"
#include "window/narrator.h"

namespace pp {

class HostWindow;
class Announcer;

class Guide {
 public:
  Guide(const Segment& segment, HostWindow& window, Announcer& announcer, SpeechOpener opener)
      : segment_(segment), window_(window), announcer_(announcer), narrator_(std::move(opener)) {}

  // A key pressed, with the window's `action` for it: true when it is the
  // guide's and goes no further. While the help is open no key but the
  // window's own goes further.
  bool takesKey(HostAction action, SDL_Keycode key, bool repeat, std::uint64_t now_ms);
  // Typed text goes to the game only while the help is closed.
  bool takesText() const { return help_open_; }
  // The keys a click gives the game: a piece of the player to move or the
  // dice, where the screen showing takes that key; none anywhere else.
  std::vector<KeyCode> click(const SDL_MouseButtonEvent& button) const;
  // The voice turned on or off, said in a notice and on the terminal.
  void setVoice(bool on, std::uint64_t now_ms);
  // Once a round of the loop: says what is new, keeps the help to the
  // screen showing.
  void follow(std::uint64_t now_ms);
  // True once after the help came, went or changed.
  bool takeChange();

 private:
  void showHelp();
  void closeHelp();
  void tellTrouble(const std::string& why, std::uint64_t now_ms);

  const Segment& segment_;
  HostWindow& window_;
  Announcer& announcer_;
  Narrator narrator_;
  bool help_open_ = false;
  std::uint32_t help_for_waits_ = 0;  // the program's waits when the help was made
  bool changed_ = false;
};

}  // namespace pp
