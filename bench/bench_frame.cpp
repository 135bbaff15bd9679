// Time to turn one frame of video memory into the texture's pixels.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "console/render.h"
#include "console/test_console.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 2000;
constexpr double kTarget_us = 1000;

// Fills both the pixels and the text cells, so the one segment serves the graphics and the text
// measurement.
void fillPicture(pp::Segment& segment) {
  // Blocks of 8 by 8 pixels step through the values 0 to 15: x = 16, y = 8 gives (2 + 1) % 16 = 3.
  for (int y = 0; y < pp::kGraphicsHeight; ++y)
    for (int x = 0; x < pp::kGraphicsWidth; ++x)
      segment.pixels[y][x] = static_cast<std::uint8_t>((x / 8 + y / 8) % 16);
  // The first value stays within 33 to 232 and so fits its byte: row 2, column 50 gives 33 + 210 %
  // 200 = 43.
  for (int row = 0; row < pp::kTextRows; ++row)
    for (int column = 0; column < pp::kTextColumns; ++column)
      segment.cells[row][column] =
          pp::TextCell{static_cast<std::uint8_t>(33 + (row * 80 + column) % 200),
                       static_cast<std::uint8_t>(column % 16), static_cast<std::uint8_t>(row % 8),
                       static_cast<std::uint8_t>(column % 7 == 0)};
}

// The texture is allocated once, before the clock starts, so its cost stays out of every frame's
// time.
double medianFrame_us(const pp::Segment& segment, pp::ScreenMode mode) {
  const pp::PictureSize size = pp::nativeSize(mode);
  std::vector<pp::Rgba> texture(static_cast<std::size_t>(size.width) * size.height);
  std::vector<double> times;
  for (int frame = 0; frame < kFrames; ++frame) {
    const Clock::time_point start = Clock::now();
    // The flag alternates, so each of its values is timed in half of the frames.
    pp::renderInto(segment, mode, frame % 2 == 0, texture.data(), size.width);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // Of 2000 sorted times this takes index 1000; a few interrupted frames hardly shift it.
  return times[times.size() / 2];
}

}  // namespace

int main() {
  pp::TestConsole console;
  fillPicture(console.segment());
  const double graphics_us = medianFrame_us(console.segment(), pp::ScreenMode::Graphics);
  const double text_us = medianFrame_us(console.segment(), pp::ScreenMode::Text);
  std::printf("graphics frame 640 x 200 to RGBA: median %.1f us (target: under %.0f us) %s\n",
              graphics_us, kTarget_us, graphics_us < kTarget_us ? "MET" : "MISSED");
  std::printf("text frame 80 x 25 cells to 640 x 400 RGBA: median %.1f us\n", text_us);
  // Only the graphics time decides the exit code; the text time is printed without a target.
  return graphics_us < kTarget_us ? 0 : 1;
}
