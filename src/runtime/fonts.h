// The bitmap fonts of the screen, loaded from the console fonts that Debian
// ships (with their Unicode tables), never from a copied ROM.
#pragma once

#include <cstdint>
#include <string>

namespace pp {

// Fills both code page 437 glyph tables. A character one font lacks is taken
// from the other font, rescaled. False, with the reason, when a font file is
// missing or damaged.
bool loadFonts(std::uint8_t font8[256][8], std::uint8_t font16[256][16], std::string* error);

}  // namespace pp
