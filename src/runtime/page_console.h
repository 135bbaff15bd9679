// What the page's module knows of the run-time's console in a web page: the
// segment lives in the instance's own memory (the page copies it from one
// instance to the next at a hand-over), and a hand-over or the end of the
// chain leaves the instance for good, as an exec or an exit would.
#pragma once

#include <string_view>

#include "runtime/segment.h"

namespace pp {

// The "descriptor" of the instance's own segment.
inline constexpr int kInstanceSegment = 0;
Segment* instanceSegment();

namespace web {

// Leaves the instance; the page starts `program` afresh on the segment.
[[noreturn]] void handOver(std::string_view program);
// Leaves the instance and ends the chain.
[[noreturn]] void endChain(int status);

}  // namespace web
}  // namespace pp
