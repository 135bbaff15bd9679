// Start-up and end of one program of the chain.
#pragma once

#include <string>
#include <string_view>

#include "runtime/segment.h"

namespace pp {

using ProgramBody = void (*)();

// Whether `name` is the hand-over name of a program of the chain, one of
// kProgramNames.
bool isProgramName(std::string_view name);

// The console descriptor handed on by the program before, or -1.
int inheritedConsole();

// Runs one program of the chain on the console `fd`: records its name in the
// chain, runs the body and ends the chain when the body returns. A program
// started without a console (fd -1) says that `pawns` starts it and returns 2.
int runProgram(int fd, std::string_view name, ProgramBody body);

// The path of an executable of the game by its file name ("hopper2",
// "pawns-console"): beside the running program, or across the installed bin
// and libexec folders. Never PATH, never a shell.
std::string programPath(const std::string& file_name);
// The file name of a program of the chain named in capitals: "HOPPER2" is
// "hopper2".
std::string programFileName(std::string_view name);
// Execs the program at `path` with the console `fd` handed on; returns only
// when the exec failed (errno says why).
void execOnConsole(int fd, const std::string& path);

// A console's own screen before the chain's first program (the offer of a
// kept game, in the chain's first process or the page's offer instance):
// drawn and its keys waited for through the services of this process on
// `segment`, as a program would. Nothing is recorded in the chain.
void attachConsole(Segment& segment);

// Unit tests: run the services of this process against `segment`. Waiting for
// a key with none queued, a hand-over and the end of the program then throw
// ProgramStop instead of blocking, exec'ing or exiting.
void attachInProcess(Segment* segment);

struct ProgramStop {
  enum class Kind { NoKeyQueued, ChainTo, End, Error } kind;
  std::string next_program;  // ChainTo: upper-case name
  std::string report;        // Error: the run-time's error report
};

}  // namespace pp
