// Video memory to RGBA: the palette, the graphics pixels and the text cells.
#include "console/render.h"

#include <algorithm>

namespace pp {
namespace {

// The hardware cursor's scan lines: the bottom of an 8-pixel cell, the two
// lines above the bottom of a 16-line text cell.
constexpr int kGraphicsCursorFirst = 7, kGraphicsCursorLast = 7;
constexpr int kTextCursorFirst = 13, kTextCursorLast = 14;

// The mask keeps any byte within the 16 palette entries. Pixels between the picture's width and
// the pitch are not touched.
void renderGraphics(const Segment& segment, Rgba* out, int pitch_pixels) {
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const std::uint8_t* source = segment.screen.pixels[y];
    Rgba* row = out + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
    for (int x = 0; x < kGraphicsWidth; ++x) row[x] = kPalette[source[x] & 15];
  }
}

// `out` is the cell's top left pixel. A blank cell is still painted, in its background, so nothing
// of an earlier picture shows through.
void renderCell(const Segment& segment, const TextCell& cell, bool blink_visible, Rgba* out,
                int pitch_pixels) {
  const Rgba background = kPalette[cell.background & 15];
  const Rgba foreground = kPalette[cell.foreground & 15];
  // A blinking cell in its off phase loses its glyph but keeps its background. hasBlinkingCells
  // leaves out the same characters 0 and 32; the two tests must agree.
  const bool blank = cell.character == 0 || cell.character == 32 || (cell.blink && !blink_visible);
  for (int line = 0; line < kTextGlyphHeight; ++line) {
    const std::uint8_t bits = blank ? 0 : segment.font16[cell.character][line];
    Rgba* row = out + static_cast<std::ptrdiff_t>(line) * pitch_pixels;
    // The highest bit of a font byte is the leftmost pixel.
    for (int dx = 0; dx < 8; ++dx) row[dx] = (bits & (0x80 >> dx)) ? foreground : background;
  }
}

void renderText(const Segment& segment, bool blink_visible, Rgba* out, int pitch_pixels) {
  for (int row = 0; row < kTextRows; ++row) {
    Rgba* cell_row = out + static_cast<std::ptrdiff_t>(row) * kTextGlyphHeight * pitch_pixels;
    for (int column = 0; column < kTextColumns; ++column)
      renderCell(segment, segment.screen.cells[row][column], blink_visible, cell_row + 8 * column,
                 pitch_pixels);
  }
}

void renderCursor(const Segment& segment, ScreenMode mode, Rgba* out, int pitch_pixels) {
  const int row = segment.screen.cursor_row, column = segment.screen.cursor_column;
  // Past the last column the cursor has no cell to sit in.
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
  const bool text = mode == ScreenMode::Text;
  const int cell_height = text ? kTextGlyphHeight : 8;
  const int first = text ? kTextCursorFirst : kGraphicsCursorFirst;
  const int last = text ? kTextCursorLast : kGraphicsCursorLast;
  const Rgba colour = kPalette[segment.screen.foreground & 15];
  for (int line = first; line <= last; ++line) {
    Rgba* start = out + static_cast<std::ptrdiff_t>((row - 1) * cell_height + line) * pitch_pixels +
                  8 * (column - 1);
    std::fill(start, start + 8, colour);
  }
}

}  // namespace

// Callers of the pointer form of renderInto need room for this size, with a pitch of at least its
// width.
Size nativeSize(ScreenMode mode) {
  if (mode == ScreenMode::Graphics) return {kGraphicsWidth, kGraphicsHeight};
  return {8 * kTextColumns, kTextGlyphHeight * kTextRows};
}

// Looks only at cells that show something: a blinking blank is the same in both phases and needs
// no redraw.
bool hasBlinkingCells(const Segment& segment, ScreenMode mode) {
  if (mode != ScreenMode::Text) return false;
  for (const auto& row : segment.screen.cells)
    for (const TextCell& cell : row)
      if (cell.blink && cell.character != 0 && cell.character != 32) return true;
  return false;
}

void renderInto(const Segment& segment, ScreenMode mode, bool blink_visible, Rgba* out,
                int pitch_pixels) {
  if (mode == ScreenMode::Graphics)
    renderGraphics(segment, out, pitch_pixels);
  else
    renderText(segment, blink_visible, out, pitch_pixels);
  // The cursor goes last, since the picture would paint over it. The relaxed load reads the flag
  // alone and puts the other memory in no order.
  if (segment.cursor_shown.load(std::memory_order_relaxed))
    renderCursor(segment, mode, out, pitch_pixels);
}

void renderInto(const Segment& segment, ScreenMode mode, bool blink_visible, Frame& frame) {
  const Size size = nativeSize(mode);
  frame.width = size.width;
  frame.height = size.height;
  // Old pixels need no clearing, because the rendering writes every one. The rows are packed, with
  // the width as pitch.
  frame.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
  renderInto(segment, mode, blink_visible, frame.pixels.data(), frame.width);
}

// Allocates a new picture on each call; the overload taking a Frame suits repeated drawing.
Frame renderFrame(const Segment& segment, ScreenMode mode, bool blink_visible) {
  Frame frame;
  renderInto(segment, mode, blink_visible, frame);
  return frame;
}

}  // namespace pp
