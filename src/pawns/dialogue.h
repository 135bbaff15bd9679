// How the main program's dialogues print their lines and read their keys.
#pragma once

#include <string>

#include "shared/text.h"

namespace pp {

// Waits for a key and gives it in capitals.
std::string waitKeyUpper();

}  // namespace pp
