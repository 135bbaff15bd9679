// JSON texts for the page from the game's code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/cp437.h"

namespace pp::web {

inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A quoted JSON text of code page 437 bytes; a control character is a blank.
inline void appendJsonText(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code == 0x7F) {
      out += ' ';
    } else {
      appendUtf8(out, cp437ToUnicode(code));
    }
  }
  out += '"';
}

inline void appendJsonField(std::string& out, std::string_view name, std::string_view text) {
  appendJsonText(out, name);
  out += ':';
  appendJsonText(out, text);
}

inline void appendJsonFlag(std::string& out, std::string_view name, bool flag) {
  appendJsonText(out, name);
  out += flag ? ":true" : ":false";
}

}  // namespace pp::web
