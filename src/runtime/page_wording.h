// Reports in the words of a browser: the module's folders mean nothing to a
// player, who knows only the page and its storage.
#pragma once

#include <string>

namespace pp::web {

// `report` with the module's file names given as where the page keeps them.
std::string inBrowserWords(std::string report);

}  // namespace pp::web
