// Whether a game record is one the game itself could have left for a program
// starting on it: the check a kept game passes before it is offered again.
#pragma once

#include <string>
#include <string_view>

#include "runtime/game_record.h"

namespace pp {

// Empty when `program` ("PAWNS", "HOPPER1" to "HOPPER4") could start on
// `record` in a game under way; else what is wrong, in one line.
std::string recordProblem(const GameRecord& record, std::string_view program);

}  // namespace pp
