// A file as a report names it, in the words of the console the game is on:
// its path in a window, where the page keeps it in a browser.
#pragma once

#include <string>
#include <string_view>

namespace pp {

// "SPEED.DAT (/home/ann/.config/pawns-parade/SPEED.DAT)" for the file
// `name` at `absolute_path`.
std::string fileInWords(std::string_view name, const std::string& absolute_path);

}  // namespace pp
