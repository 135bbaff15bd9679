// The console's keys by the names a browser's keyboard events give them
// ("Enter", "ArrowUp", "F11"): which are the console's own, and what the
// programs read for the others that type no character. The window maps SDL's
// keys onto these names; the page reads the same tables from the module.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/segment.h"

namespace pp {

enum class HostAction {
  None,
  ToggleFullscreen,  // Alt+Enter, F11
  Screenshot,        // F12: at the monitor's 4:3
  NativeScreenshot,  // Shift+F12: the native picture, 640 x 200 in graphics
  ToggleMute,        // F8, the mute key
  VolumeDown,        // F9, the volume-down key
  VolumeUp,          // F10, the volume-up key
  Help,              // F1: how to play, over the picture
  ToggleVoice,       // F2: the screen's words spoken, or no longer
  SayBoard,          // F3: the board in words, for a screen reader
};

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

// A name with a modifier ("Alt+Enter", "Shift+F12") is that combination;
// a plain name stands for the key with any modifiers.
struct NamedAction {
  std::string_view name;
  HostAction action;
};

// What the programs read for the key `name`, when it is no typed character:
// Enter, Escape, Backspace, Tab, and keys such as F3 or the arrows as the two
// bytes 0 and the PC scan code.
std::optional<KeyCode> keyNamed(std::string_view name);

// A typed character that code page 437 lacks: no glyph shows it, so it
// arrives as a key that is no character, which a typed name refuses with the
// warning tones rather than losing it unsaid.
KeyCode unshownCharacterKey();

// What the key `name` does to the console itself: the combination's action
// with Shift, else with Alt, else the key's own; None for a key of the
// programs.
HostAction actionNamed(std::string_view name, bool alt, bool shift);

// The tables for the page, as JSON: "keys" maps a name to [length, first
// byte, second byte], "actions" a name to its action ("fullscreen",
// "screenshot", "native-screenshot", "mute", "volume-down", "volume-up",
// "help", "voice", "board"), "programs" lists the programs of the chain,
// the main program first, "unshown" is unshownCharacterKey.
std::string consoleTablesJson();

}  // namespace pp
