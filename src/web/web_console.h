// The page's console for the programs of one web instance.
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
