// Reading from a player's name whether the computer plays that seat.
#include "computer/seat.h"

#include "shared/text.h"

namespace pp::computer {

Strength strengthOf(std::string_view name) {
  const std::string upper = upperCased(name);
  if (upper.starts_with("CPUEASY")) return Strength::easy;
  if (upper.starts_with("CPU")) return Strength::strong;
  return Strength::person;
}

}  // namespace pp::computer
