// Reading from a player's name whether the computer plays that seat.
#include "computer/seat.h"

#include "shared/text.h"

namespace pp::computer {

Seat seatOf(std::string_view name) {
  const std::string upper = upperCased(name);
  if (upper.starts_with("CPUEASY")) return Seat::EasyComputer;
  if (upper.starts_with("CPU")) return Seat::Computer;
  return Seat::Person;
}

}  // namespace pp::computer
