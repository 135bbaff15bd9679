// The keyboard of the window: SDL key and text events turned into the keys
// the programs read, and the few keys the console keeps for itself.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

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
};

// What a key press does to the console itself; None passes it to the program.
HostAction hostActionFor(SDL_Keycode key, Uint16 modifiers);

// A key press that is no typed character: Enter, Escape, Backspace, Tab,
// Ctrl+letter as its control code, and keys such as F1 or the arrows as the
// two bytes 0 and the PC scan code. Keys that type a character give nothing
// here: they arrive as text.
std::optional<KeyCode> keyForKeyDown(SDL_Keycode key, Uint16 modifiers);

// Typed text (UTF-8) as code page 437 characters; a character that code page
// 437 lacks is dropped.
std::vector<KeyCode> keysForText(std::string_view utf8);

}  // namespace pp
