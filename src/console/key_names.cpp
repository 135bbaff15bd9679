// The one table of the console's named keys and its JSON form for the page.
#include "console/key_names.h"

#include <array>
#include <cstdio>

#include "runtime/program_names.h"

namespace pp {
namespace {

// A one-byte code: length 1 marks the second byte as filler, so Enter is {1, {13, 0}}.
constexpr KeyCode character(std::uint8_t c) {
  return KeyCode{1, {static_cast<char>(c), 0}};
}
// A two-byte code whose leading 0 sets it apart from a typed character: ArrowUp is {2, {0, 0x48}}.
constexpr KeyCode extended(std::uint8_t scan_code) {
  return KeyCode{2, {0, static_cast<char>(scan_code)}};
}

// F1 to F3 and F8 to F12 are the console's own, so no program reads them.
constexpr std::array<NamedKey, 18> kKeys{{
    {"Enter", character(13)},
    {"Escape", character(27)},
    {"Backspace", character(8)},
    {"Tab", character(9)},
    {"F4", extended(0x3E)},
    {"F5", extended(0x3F)},
    {"F6", extended(0x40)},
    {"F7", extended(0x41)},
    {"Home", extended(0x47)},
    {"ArrowUp", extended(0x48)},
    {"PageUp", extended(0x49)},
    {"ArrowLeft", extended(0x4B)},
    {"ArrowRight", extended(0x4D)},
    {"End", extended(0x4F)},
    {"ArrowDown", extended(0x50)},
    {"PageDown", extended(0x51)},
    {"Insert", extended(0x52)},
    {"Delete", extended(0x53)},
}};

// Several names may share one action. Plain "Enter" has no row, so without Alt it stays a key for
// the programs.
constexpr std::array<NamedAction, 13> kActions{{
    {"Alt+Enter", HostAction::ToggleFullscreen},
    {"F11", HostAction::ToggleFullscreen},
    {"F12", HostAction::Screenshot},
    {"Shift+F12", HostAction::NativeScreenshot},
    {"F8", HostAction::ToggleMute},
    {"AudioVolumeMute", HostAction::ToggleMute},
    {"F9", HostAction::VolumeDown},
    {"AudioVolumeDown", HostAction::VolumeDown},
    {"F10", HostAction::VolumeUp},
    {"AudioVolumeUp", HostAction::VolumeUp},
    {"F1", HostAction::Help},
    {"F2", HostAction::ToggleVoice},
    {"F3", HostAction::SayBoard},
}};

// Compares the whole name, modifier prefix included; trying the prefixes in order is left to
// actionNamed.
std::optional<HostAction> exactAction(std::string_view name) {
  for (const NamedAction& named : kActions)
    if (named.name == name) return named.action;
  return {};
}

// These words go into the JSON as action values, so renaming one changes what the page receives.
std::string_view pageName(HostAction action) {
  switch (action) {
    case HostAction::ToggleFullscreen:
      return "fullscreen";
    case HostAction::Screenshot:
      return "screenshot";
    case HostAction::NativeScreenshot:
      return "native-screenshot";
    case HostAction::ToggleMute:
      return "mute";
    case HostAction::VolumeDown:
      return "volume-down";
    case HostAction::VolumeUp:
      return "volume-up";
    case HostAction::Help:
      return "help";
    case HostAction::ToggleVoice:
      return "voice";
    case HostAction::SayBoard:
      return "board";
    case HostAction::None:
      break;
  }
  return "none";
}

// Key and action names are plain letters, digits and "+".
std::string quoted(std::string_view text) {
  // Nothing is escaped: a quote or backslash in a name, program names included, would break the
  // JSON.
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::optional<KeyCode> keyNamed(std::string_view name) {
  for (const NamedKey& named : kKeys)
    if (named.name == name) return named.code;
  return {};
}

KeyCode unshownCharacterKey() {
  // No entry of kKeys has scan code 0, so the pair 0, 0 can't be mistaken for a named key.
  return extended(0);
}

// A combination without a row falls through to the next try: Shift+Alt+Enter misses "Shift+Enter"
// and finds "Alt+Enter", while Alt+F11 ends at plain "F11".
HostAction actionNamed(std::string_view name, bool alt, bool shift) {
  const std::string key(name);
  if (shift)
    if (const auto action = exactAction("Shift+" + key)) return *action;
  if (alt)
    if (const auto action = exactAction("Alt+" + key)) return *action;
  return exactAction(name).value_or(HostAction::None);
}

std::string consoleTablesJson() {
  std::string json = "{\"keys\":{";
  for (const NamedKey& named : kKeys) {
    char code[32];
    // The casts keep a byte above 0x7F from printing as a negative number where char is signed.
    std::snprintf(code, sizeof code, ":[%d,%d,%d],", named.code.length,
                  static_cast<unsigned char>(named.code.bytes[0]),
                  static_cast<unsigned char>(named.code.bytes[1]));
    json += quoted(named.name) + code;
  }
  // Overwrites the comma after the last entry. This relies on a table that isn't empty, or the
  // opening brace would be lost instead.
  json.back() = '}';
  json += ",\"actions\":{";
  for (const NamedAction& named : kActions)
    json += quoted(named.name) + ":" + quoted(pageName(named.action)) + ",";
  json.back() = '}';
  json += ",\"programs\":[";
  for (std::string_view program : kProgramNames) json += quoted(program) + ",";
  json.back() = ']';
  const KeyCode unshown = unshownCharacterKey();
  char code[32];
  // The last brace in this format closes the whole object; the text is at most 23 characters,
  // within the buffer.
  std::snprintf(code, sizeof code, ",\"unshown\":[%d,%d,%d]}", unshown.length,
                static_cast<unsigned char>(unshown.bytes[0]),
                static_cast<unsigned char>(unshown.bytes[1]));
  return json + code;
}

}  // namespace pp
