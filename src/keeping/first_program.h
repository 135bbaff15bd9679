// The first process of a chain that keeps its game, before its first
// program: what is kept in the state folder, offered as a program offers, and
// the program the chain starts with.
#pragma once

#include <string>

#include "runtime/segment.h"

namespace pp {

// "PAWNS" when nothing is kept; else, drawn and answered on the console
// this process is attached to, what the offer's answer gives: the kept
// snapshot restored into `segment`, or thrown away.
std::string offerKeptGame(Segment& segment);

}  // namespace pp
