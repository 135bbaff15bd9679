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
KeyCode extended(std::uint8_t scan_code) {
  return KeyCode{2, {0, static_cast<char>(scan_code)}};
}

constexpr std::pair<SDL_Keycode, std::uint8_t> kCharacterKeys[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_RETURN2, 13},
    {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
};

// PC scan codes of the keys that type no character.
constexpr std::pair<SDL_Keycode, std::uint8_t> kScanCodes[] = {
    {SDLK_F1, 0x3B},     {SDLK_F2, 0x3C},     {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},
    {SDLK_F5, 0x3F},     {SDLK_F6, 0x40},     {SDLK_F7, 0x41},     {SDLK_F8, 0x42},
    {SDLK_F9, 0x43},     {SDLK_F10, 0x44},    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
    {SDLK_HOME, 0x47},   {SDLK_UP, 0x48},     {SDLK_PAGEUP, 0x49}, {SDLK_LEFT, 0x4B},
    {SDLK_RIGHT, 0x4D},  {SDLK_END, 0x4F},    {SDLK_DOWN, 0x50},   {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},
};

// The keypad with Num Lock off moves the cursor; with it on, its digits
// arrive as text.
constexpr std::pair<SDL_Keycode, SDL_Keycode> kKeypadMoves[] = {
    {SDLK_KP_7, SDLK_HOME},        {SDLK_KP_8, SDLK_UP},       {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},        {SDLK_KP_6, SDLK_RIGHT},    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},        {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

constexpr std::pair<SDL_Keycode, HostAction> kHostKeys[] = {
    {SDLK_F11, HostAction::ToggleFullscreen}, {SDLK_F8, HostAction::ToggleMute},
    {SDLK_AUDIOMUTE, HostAction::ToggleMute}, {SDLK_MUTE, HostAction::ToggleMute},
    {SDLK_F9, HostAction::VolumeDown},        {SDLK_VOLUMEDOWN, HostAction::VolumeDown},
    {SDLK_F10, HostAction::VolumeUp},         {SDLK_VOLUMEUP, HostAction::VolumeUp},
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
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) return HostAction::ToggleFullscreen;
  if (key == SDLK_F12)
    return (modifiers & KMOD_SHIFT) ? HostAction::NativeScreenshot : HostAction::Screenshot;
  return lookUp(kHostKeys, key).value_or(HostAction::None);
}

std::optional<KeyCode> keyForKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if (const auto code = lookUp(kCharacterKeys, key)) return character(*code);
  if (!(modifiers & KMOD_NUM))
    if (const auto move = lookUp(kKeypadMoves, key)) key = *move;
  if (const auto scan_code = lookUp(kScanCodes, key)) return extended(*scan_code);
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
    // Code 0 would read as the first byte of a key that is no character.
    if (code > 0) keys.push_back(character(static_cast<std::uint8_t>(code)));
  }
  return keys;
}

}  // namespace pp
