// The start of the console host: reads the window's options, creates the
// segment, forks the first program of the chain and runs the window until
// the chain ends.
#pragma once

namespace pp {

int startConsole(int argc, char** argv);

}  // namespace pp
