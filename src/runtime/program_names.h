// The programs of the chain by their hand-over names: the main program and
// the move program of each player. The one list of them.
#pragma once

#include <array>
#include <string_view>

namespace pp {

inline constexpr std::array<std::string_view, 5> kProgramNames = {"PAWNS", "HOPPER1", "HOPPER2",
                                                                  "HOPPER3", "HOPPER4"};

inline constexpr std::string_view kPawnsProgram = kProgramNames[0];

// The move program of `player` 1 to 4; for any other player a name that no
// program has, so a hand-over to it is refused.
constexpr std::string_view hopperProgram(int player) {
  return player >= 1 && player < static_cast<int>(kProgramNames.size()) ? kProgramNames[player]
                                                                        : std::string_view{};
}

}  // namespace pp
