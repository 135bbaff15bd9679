// Which seats a computer plays: the name typed in the player setup says it.
#pragma once

#include <string_view>

namespace pp::computer {

enum class Strength {
  person,
  strong,  // a name beginning with "CPU"
  easy,    // a name beginning with "CPUEASY"
};

// Names are compared in capitals, so "cpu" counts as "CPU".
Strength strengthOf(std::string_view name);

}  // namespace pp::computer
