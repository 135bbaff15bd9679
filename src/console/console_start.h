// The first start of pawns: with no console inherited, it creates the
// segment, forks, and becomes the console host (the window) while the child
// goes on as the program. With a console inherited it just runs the program.
#pragma once

#include "runtime/program.h"

namespace pp {

int startWithConsole(int argc, char** argv, std::string_view name, ProgramBody body);

}  // namespace pp
