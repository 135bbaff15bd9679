// The one segment of a web instance.
#pragma once

#include "runtime/segment.h"

namespace pp {

// The "descriptor" of the instance's own segment.
inline constexpr int kInstanceSegment = 0;

Segment* instanceSegment();

}  // namespace pp
