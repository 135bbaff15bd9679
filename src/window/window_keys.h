// The window's own keys in words, for its help over the picture and for
// `pawns --help`: what each key the game never sees does.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pp {

struct WindowKey {
  std::string_view keys;  // "Alt+Enter, F11"
  std::string_view does;  // "full screen on or off"
  std::string_view more;  // said only by --help, "" for nothing more
};

std::span<const WindowKey> windowKeys();

// The keys as --help lists them: a column of keys, then what each does,
// wrapped to 80 columns.
std::string windowKeysHelp();

}  // namespace pp
