// SDL keys and text to the programs' keys, and the keys the window keeps.
#include "window/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace pp {
namespace {

std::string bytes(const KeyCode& key) {
  return std::string(key.bytes, key.length);
}

TEST(HostKeys, KeyPressesThatAreNoTypedCharacter) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    std::string expected;  // "" for nothing
  };
  const Case cases[] = {
      {SDLK_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, KMOD_NUM, "\r"},
      {SDLK_ESCAPE, 0, "\x1b"},
      {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_F4, 0, std::string("\0\x3e", 2)},
      {SDLK_UP, 0, std::string("\0\x48", 2)},
      {SDLK_DOWN, 0, std::string("\0\x50", 2)},
      {SDLK_LEFT, KMOD_SHIFT, std::string("\0\x4b", 2)},
      {SDLK_RIGHT, 0, std::string("\0\x4d", 2)},
      {SDLK_DELETE, 0, std::string("\0\x53", 2)},
      {SDLK_KP_8, 0, std::string("\0\x48", 2)},  // Num Lock off: an arrow
      {SDLK_KP_8, KMOD_NUM, ""},                 // Num Lock on: the digit comes as text
      {SDLK_c, KMOD_LCTRL, "\x03"},
      {SDLK_c, KMOD_LCTRL | KMOD_RALT, ""},  // AltGr combinations type text
      {SDLK_a, 0, ""},
      {SDLK_SPACE, 0, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const auto& [key, modifiers, expected] : cases) {
    const std::optional<KeyCode> code = keyForKeyDown(key, modifiers);
    EXPECT_EQ(code ? bytes(*code) : "", expected) << "key " << key << " mod " << modifiers;
  }
}

TEST(HostKeys, TypedTextBecomesCodePage437) {
  struct Case {
    const char* utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"a", "a"},
      {"P ", "P "},
      {"\xc3\xa9", "\x82"},  // e acute
      {"\xc2\xbd", "\xab"},  // one half
      {"\xc3\xb1"
       "A",
       "\xa4"
       "A"},  // n tilde, then A
      // The euro sign and Hebrew letters have no code: each is a key that is
      // no character, so a name refuses it aloud.
      {"\xe2\x82\xac", std::string("\0\0", 2)},
      {"ab\xd7\xa9\xd7\x9c"
       "1",
       std::string("ab\0\0\0\0"
                   "1",
                   7)},
      {"\xff"
       "b",
       "b"},         // a broken byte is skipped
      {"\xc3", ""},  // a cut-off sequence
  };
  for (const auto& [utf8, expected] : cases) {
    std::string typed;
    for (const KeyCode& key : keysForText(utf8)) typed += bytes(key);
    EXPECT_EQ(typed, expected) << utf8;
  }
}

TEST(HostKeys, KeysTheConsoleKeeps) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    HostAction expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, HostAction::ToggleFullscreen},
      {SDLK_F11, 0, HostAction::ToggleFullscreen},
      {SDLK_F12, 0, HostAction::Screenshot},
      {SDLK_F12, KMOD_LSHIFT, HostAction::NativeScreenshot},
      {SDLK_F8, 0, HostAction::ToggleMute},
      {SDLK_F9, 0, HostAction::VolumeDown},
      {SDLK_F10, 0, HostAction::VolumeUp},
      {SDLK_RETURN, 0, HostAction::None},
      {SDLK_F1, 0, HostAction::Help},
      {SDLK_F2, 0, HostAction::ToggleVoice},
      {SDLK_F3, 0, HostAction::SayBoard},
      {SDLK_F4, 0, HostAction::None},
      {SDLK_a, KMOD_LALT, HostAction::None},
  };
  for (const auto& [key, modifiers, expected] : cases)
    EXPECT_EQ(hostActionFor(key, modifiers), expected) << "key " << key;
}

}  // namespace
}  // namespace pp
