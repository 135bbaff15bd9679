// Drawing the PC of the title and end screens, with its monitor's text.
#include "pawns/pc_picture.h"

#include <string>

#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/text.h"
#include "shared/text_window.h"

namespace pp {
namespace {

// Single bytes of the IBM PC character set, not UTF-8, so the length of a string is also its width
// in columns.
constexpr char kFullBlock = '\xDB';
constexpr char kLightShade = '\xB0';
constexpr char kTripleBar = '\xF0';
constexpr std::string_view kButtons = "\xFE \xFE \xFE";
constexpr std::string_view kDriveSlot = "\xCD\xCD\xCD\xCD\xED\xCD\xCD\xCD\xCD";
constexpr std::string_view kLight = "\xFE";

constexpr int kBlinkingGreen = Green + kBlinking;

std::string blocks(int count) {
  return std::string(count, kFullBlock);
}

// The monitor's case: a blue-backed frame of blocks, with buttons below the
// screen and the stand under it.
void drawMonitorCase() {
  // The bar covers columns 26 to 56. The sides take 26-27 and 55-56, which leaves columns 28 to 54
  // for the 27 shaded cells of drawMonitorScreen.
  printAt(2, 26, {LightGrey, Blue}, blocks(31));
  for (int row = 3; row <= 11; ++row) {
    printAt(row, 26, {LightGrey, Blue}, blocks(2));
    printAt(row, 55, {LightGrey, Blue}, blocks(2));
  }
  printAt(12, 26, {LightGrey, Blue}, blocks(31));
  // Printed over the bottom bar, so it has to follow it.
  printAt(12, 48, {Black, LightGrey}, kButtons);
  printAt(13, 37, {LightGrey, Blue}, blocks(9));
  printAt(14, 32, {LightGrey, Blue}, blocks(19));
}

void drawMonitorScreen(const MonitorText& monitor) {
  for (int row = 3; row <= 11; ++row)
    printAt(row, 28, {LightGrey, Black}, std::string(27, kLightShade));
  drawTextWindow({.top = 4,
                  .left = 30,
                  .width = 23,
                  .height = 8,
                  .foreground = Black,
                  .background = Black,
                  .border_style = kDoubleLineBorder});
  // Lines of 19 characters from column 32 end at column 50, on rows 5 to 9. A longer line would
  // run towards the window's right edge.
  for (int line = 0; line < 5; ++line) printAt(5 + line, 32, {White, Red}, monitor[line]);
}

void drawSystemUnit() {
  drawTextWindow({.top = 16,
                  .left = 16,
                  .width = 52,
                  .height = 8,
                  .foreground = Red,
                  .background = LightGrey,
                  .border_style = kSingleLineBorder});
  printAt(17, 18, {Red, Black}, blocks(4));
  // Overwrites the middle two of the four red blocks in columns 18 to 21, leaving one as a margin
  // on each side.
  printAt(17, 19, {Black, Red}, "PC");
  // 34 bars from column 18 end at column 51, just short of the drive's window at column 53.
  printAt(21, 18, {Black, LightGrey}, std::string(34, kTripleBar));
}

void drawDiskDrive() {
  drawTextWindow({.top = 17,
                  .left = 53,
                  .width = 13,
                  .height = 6,
                  .foreground = White,
                  .background = Black,
                  .border_style = kSingleLineBorder});
  printAt(18, 55, {Red, Black}, kDriveSlot);
  printAt(20, 55, {Red, Black}, kDriveSlot);
  printAt(18, 54, {kBlinkingGreen, Black}, kLight);
}

}  // namespace

// Works from back to front: each part is printed over the earlier ones, and the drive's window
// lies inside that of the system unit. The colour is set before clearing because the cleared
// screen takes its background from it.
void drawPcPicture(const MonitorText& monitor) {
  setScreenMode(ScreenMode::Text);
  setColor(LightGrey, Black);
  clearScreen();
  drawMonitorCase();
  drawMonitorScreen(monitor);
  drawSystemUnit();
  drawDiskDrive();
  printInlineAt(24, 36, {LightGrey, Black}, "(SPACE BAR)");
}

}  // namespace pp
