// The keyboard of the window: SDL key and text events turned into the keys
// the programs read, and the few keys the console keeps for itself.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_names.h"
#include "runtime/segment.h"

namespace pp {

// What a key press does to the console itself; None passes it to the program.
HostAction hostActionFor(SDL_Keycode key, Uint16 modifiers);

// The window's table key (F7): host a table, or show or hide its link. The
// window's own, so the page's tables do not name it.
bool isTableKey(SDL_Keycode key, Uint16 modifiers);

// A key press that is no typed character: Enter, Escape, Backspace, Tab,
// Ctrl+letter as its control code, and keys such as F3 or the arrows as the
// two bytes 0 and the PC scan code. Keys that type a character give nothing
// here: they arrive as text.
std::optional<KeyCode> keyForKeyDown(SDL_Keycode key, Uint16 modifiers);

// Typed text (UTF-8) as code page 437 characters; a character that code page
// 437 lacks is unshownCharacterKey.
std::vector<KeyCode> keysForText(std::string_view utf8);

}  // namespace pp
