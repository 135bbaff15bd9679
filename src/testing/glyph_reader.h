// Reads text back from the graphics picture: an 8 x 8 cell painted with a
// glyph in one colour on another is recognised by its bit pattern.
#pragma once

#include "runtime/segment.h"

namespace pp {

TextCell readGraphicsCell(const Segment& segment, int row, int column);

}  // namespace pp
