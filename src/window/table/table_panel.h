// What the window shows of its table over the picture: the table's link,
// written out and as a QR code for a phone's camera, and the table's word
// for this device ("Wait for your turn", "The host is away").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/render.h"
#include "table/wire.h"

namespace pp {

// The link's text, cut into lines of at most `columns` characters.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t columns);

// Lines of text in the notice's colours, 8 x 16 glyphs of code page 437.
Frame textPanelImage(const std::vector<std::string>& lines, const std::uint8_t font16[256][16]);

// A word of the table (UTF-8) in code page 437's glyphs; the ellipsis, which
// they lack, as three dots.
std::string tableWordGlyphs(std::string_view word);

// The lines of a guest's seats panel: each seat with its name and who holds
// it, as the page lists them, `me` being this device's guest number.
std::vector<std::string> seatLines(const table::Seats& seats, int me);

// The panel as a picture in the notice's colours, 8 x 16 glyphs: `lines`
// above, then the QR code of `link` (black on white, four modules of quiet
// zone); throws std::runtime_error when the link is too long for one.
Frame linkPanelImage(const std::vector<std::string>& lines, std::string_view link,
                     const std::uint8_t font16[256][16]);

}  // namespace pp
