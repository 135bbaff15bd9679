// Which seats a computer plays: the name typed in the player setup says it.
#pragma once

#include <string_view>

namespace pp::computer {

// Who plays a seat: a person, or the computer at one of its two strengths.
enum class Seat {
  Person,
  Computer,      // the strong player: a name beginning with "CPU"
  EasyComputer,  // a name beginning with "CPUEASY"
};

// Names are compared in capitals, so "cpu" counts as "CPU".
Seat seatOf(std::string_view name);

}  // namespace pp::computer
