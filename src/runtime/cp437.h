// Code page 437: the character set of the screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pp {

// The Unicode code point of a code page 437 character.
char32_t cp437ToUnicode(std::uint8_t code);
// The code page 437 character of a code point, or -1 when it has none.
int unicodeToCp437(char32_t code_point);
// Text of the screens' character set as UTF-8: ASCII as it is (line ends
// too), the characters above it as the code points they show.
std::string cp437TextToUtf8(std::string_view text);

}  // namespace pp
