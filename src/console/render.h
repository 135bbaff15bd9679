// Turning the console's video memory into an RGBA picture through the
// adapter's 16-colour palette: graphics mode 640 x 200 from the pixels, text
// mode 640 x 400 from the cells with the 8 x 16 font.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/geometry.h"
#include "runtime/segment.h"

namespace pp {

// One picture pixel, bytes in memory order R, G, B, A.
struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// The 16 colours of the adapter, as the colour monitor showed them (colour 6
// is brown, not dark yellow).
inline constexpr std::array<Rgba, 16> kPalette = {{
    {0x00, 0x00, 0x00, 0xff},
    {0x00, 0x00, 0xaa, 0xff},
    {0x00, 0xaa, 0x00, 0xff},
    {0x00, 0xaa, 0xaa, 0xff},
    {0xaa, 0x00, 0x00, 0xff},
    {0xaa, 0x00, 0xaa, 0xff},
    {0xaa, 0x55, 0x00, 0xff},
    {0xaa, 0xaa, 0xaa, 0xff},
    {0x55, 0x55, 0x55, 0xff},
    {0x55, 0x55, 0xff, 0xff},
    {0x55, 0xff, 0x55, 0xff},
    {0x55, 0xff, 0xff, 0xff},
    {0xff, 0x55, 0x55, 0xff},
    {0xff, 0x55, 0xff, 0xff},
    {0xff, 0xff, 0x55, 0xff},
    {0xff, 0xff, 0xff, 0xff},
}};

constexpr int kTextGlyphHeight = 16;

// The native picture of a mode: 640 x 200, or 80 x 25 cells of 8 x 16.
Size nativeSize(ScreenMode mode);

// True when some text cell blinks, so the picture changes with the phase.
bool hasBlinkingCells(const Segment& segment, ScreenMode mode);

// Renders video memory as `mode` into `out`, rows `pitch_pixels` apart.
// `blink_visible`: the on phase of blinking text. The cursor is an underline
// in the current foreground colour while a line input waits.
void renderInto(const Segment& segment, ScreenMode mode, bool blink_visible, Rgba* out,
                int pitch_pixels);

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // rows top to bottom

  Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Frame renderFrame(const Segment& segment, ScreenMode mode, bool blink_visible);
// The same into `frame`, reusing its pixels' memory.
void renderInto(const Segment& segment, ScreenMode mode, bool blink_visible, Frame& frame);

}  // namespace pp
