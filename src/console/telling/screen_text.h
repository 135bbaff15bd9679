// The text on the screen as a console reads it back: the cells of text mode,
// and in graphics mode the 8 x 8 glyphs printed into the picture, each
// recognised by its bit pattern in one colour on another.
#pragma once

#include <string>

#include "runtime/segment.h"

namespace pp {

// Graphics mode: the glyph of the cell at `row`, `column` (from 1), its
// foreground and background; character 32 for a cell of one colour, 0 when
// no glyph matches.
TextCell readGraphicsCell(const Segment& segment, int row, int column);

namespace telling {

// The code page 437 character at `row`, `column` (from 1) of the screen in
// its mode now; a blank for a cell that holds no glyph.
std::uint8_t characterAt(const Segment& segment, int row, int column);
// `length` characters from `row`, `column` on, as code page 437 bytes.
std::string textAt(const Segment& segment, int row, int column, int length);

}  // namespace telling
}  // namespace pp
