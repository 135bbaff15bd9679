// SDL key and text events to the programs' keys, and the keys the window keeps.
#include "window/keys.h"

#include <array>
#include <utility>

#include "runtime/cp437.h"

namespace pp {
namespace {

KeyCode character(std::uint8_t c) {
  return KeyCode{1, {static_cast<char>(c), 0}};
}

// SDL's keys by the names of the console's key tables.
constexpr std::pair<SDL_Keycode, std::string_view> kKeyNames[] = {
    {SDLK_RETURN, "Enter"},
    {SDLK_KP_ENTER, "Enter"},
    {SDLK_RETURN2, "Enter"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},
    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
    {SDLK_HOME, "Home"},
    {SDLK_UP, "ArrowUp"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_LEFT, "ArrowLeft"},
    {SDLK_RIGHT, "ArrowRight"},
    {SDLK_END, "End"},
    {SDLK_DOWN, "ArrowDown"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},
    {SDLK_DELETE, "Delete"},
    {SDLK_AUDIOMUTE, "AudioVolumeMute"},
    {SDLK_MUTE, "AudioVolumeMute"},
    {SDLK_VOLUMEDOWN, "AudioVolumeDown"},
    {SDLK_VOLUMEUP, "AudioVolumeUp"},
};

// The keypad with Num Lock off moves the cursor; with it on, its digits
// arrive as text.
constexpr std::pair<SDL_Keycode, SDL_Keycode> kKeypadMoves[] = {
    {SDLK_KP_7, SDLK_HOME},        {SDLK_KP_8, SDLK_UP},       {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},        {SDLK_KP_6, SDLK_RIGHT},    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},        {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

template <typename Value, std::size_t N>
std::optional<Value> lookUp(const std::pair<SDL_Keycode, Value> (&table)[N], SDL_Keycode key) {
  for (const auto& [from, to] : table)
    if (from == key) return to;
  return {};
}

// One code point from the front of `text`; nullopt for a broken sequence,
// which is skipped one byte at a time.
std::optional<char32_t> decodeUtf8(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t code = lead;
  if (lead < 0x80)
    length = 1;
  else if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07;
  if (length == 0 || static_cast<int>(text.size()) < length) {
    text.remove_prefix(1);
    return {};
  }
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return {};
    }
    code = (code << 6) | (next & 0x3F);
  }
  text.remove_prefix(length);
  return code;
}

}  // namespace

HostAction hostActionFor(SDL_Keycode key, Uint16 modifiers) {
  const std::optional<std::string_view> name = lookUp(kKeyNames, key);
  if (!name) return HostAction::None;
  return actionNamed(*name, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0);
}

bool isTableKey(SDL_Keycode key, Uint16 modifiers) {
  return key == SDLK_F7 && !(modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT | KMOD_GUI));
}

std::optional<KeyCode> keyForKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if (!(modifiers & KMOD_NUM))
    if (const auto move = lookUp(kKeypadMoves, key)) key = *move;
  if (const auto name = lookUp(kKeyNames, key))
    if (const auto code = keyNamed(*name)) return code;
  // Ctrl+letter types its control code, as on the PC; the text event
  // carries no control characters.
  const bool ctrl_only = (modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_MODE));
  if (ctrl_only && key >= SDLK_a && key <= SDLK_z)
    return character(static_cast<std::uint8_t>(key - SDLK_a + 1));
  return {};
}

std::vector<KeyCode> keysForText(std::string_view utf8) {
  std::vector<KeyCode> keys;
  while (!utf8.empty()) {
    const std::optional<char32_t> code_point = decodeUtf8(utf8);
    if (!code_point) continue;
    const int code = unicodeToCp437(*code_point);
    keys.push_back(code > 0 ? character(static_cast<std::uint8_t>(code)) : unshownCharacterKey());
  }
  return keys;
}

}  // namespace pp
