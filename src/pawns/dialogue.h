// How the main program's dialogues read their keys.
#pragma once

#include <string>

namespace pp {

// Waits for a key and gives it in capitals.
std::string waitKeyUpper();

}  // namespace pp
