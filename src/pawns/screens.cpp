// The text-mode screens: title, sharing, information and end.
#include "pawns/screens.h"

#include <string>
#include <string_view>

#include "pawns/pc_picture.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/text.h"
#include "shared/text_window.h"

namespace pp {
namespace {

// One row of a page, printed from kPageColumn. The text is a view, so it has to point at something
// that outlives the page, as the string literals below do.
struct PageLine {
  int row;
  int foreground;
  std::string_view text;
};

constexpr int kPageColumn = 9;
constexpr int kPageBackground = LightGrey;
// From column 9, 64 characters reach column 72, inside the sharing window that starts at column 6
// and is 70 wide.
constexpr int kPageLineLength = 64;

constexpr std::string_view kBlankLine =
    "                                                                ";
// Counts the blanks at compile time, since a missing one could not be seen in the source.
static_assert(kBlankLine.size() == kPageLineLength);

// The sharing page has gaps (rows 7 and 16) that keep the window's blank
// interior.
constexpr PageLine kSharingPage[] = {
    {6, Red, "                     "},
    {8, Black, "   "},
    {9, Black, kBlankLine},
    {10, Black, "                        A   C O P Y   O F                       "},
    {11, Black, kBlankLine},
    {12, Black, "                     P A W N S - P A R A D E                    "},
    {13, Black, kBlankLine},
    {14, Black, kBlankLine},
    {15, Black, kBlankLine},
    {17, Black, "                        T H A N K   Y O U                       "},
    {18, Black, kBlankLine},
    {19, Black, "        F O R   Y O U R   A N T I C I P A T E D   H E L P       "},
};

constexpr PageLine kInformationPage[] = {
    {6, Red, "        P A W N S - P A R A D E    I N F O R M A T I O N        "},
    {8, Black, " This game was designed for two, three, or four players.  Based "},
    {9, Black, " on the concept of strategy, you will find that PAWNS-PARADE is "},
    {10, Black, " a game that will provide countless hours of pure playing satis-"},
    {11, Black, " faction. If there's only two players, and you desire more than "},
    {12, Black, " an average game, try this variation.... One opponent will play "},
    {13, Black, " with Players 1 & 2, and the second opponent with Players 3 & 4."},
    {14, Black, " The first one to get all of the Game Playing Pieces, of either "},
    {15, Black, " of their Players to the Home Position, will win the game. This "},
    {16, Black, " game provides you with a Pass Option on the Selection Menu. Be "},
    {17, Black, " careful not to utilize this Option too often.  If you have not "},
    {18, Black, " yet reviewed the Electonic Documentation, please do so.  Enjoy "},
};

// Takes `auto` because each page is an array of its own length. It runs only at compile time, so a
// miscounted line stops the build instead of leaving a ragged edge. The sharing page is not put to
// this test: its rows 6 and 8 are shorter on purpose of the table's layout.
constexpr bool allLinesFull(const auto& page) {
  for (const PageLine& line : page) {
    if (line.text.size() != kPageLineLength) return false;
  }
  return true;
}
static_assert(allLinesFull(kInformationPage));

// The same compile-time guard for the monitor: a line that is too short would leave the window's
// black showing beside the red, and one that is too long would spill out of its place.
constexpr bool fitsMonitor(const MonitorText& monitor) {
  for (std::string_view line : monitor) {
    if (line.size() != kMonitorTextColumns) return false;
  }
  return true;
}

constexpr MonitorText kTitleMonitor = {"                   ", "  D A R   I V A V  ",
                                       "                   ", "  P R E S E N T S  ",
                                       "                   "};

constexpr MonitorText kEndMonitor = {"                   ", "                   ",
                                     "   T H E   E N D   ", "                   ",
                                     "                   "};

static_assert(fitsMonitor(kTitleMonitor) && fitsMonitor(kEndMonitor));

// The screens' own beep: it sounds whatever the sound setting.
void screenTone() {
  playTone(850, 1);
}

// Each line brings its own foreground; the background is shared. Rows absent from the table are
// not touched, so the window must be drawn first.
void printPage(const auto& page) {
  for (const PageLine& line : page) {
    printAt(line.row, kPageColumn, {line.foreground, kPageBackground}, line.text);
  }
}

// Turns the picture already on the screen into the title: seven rows of 23 blocks, grey on grey,
// cover columns 30 to 52 and hide the monitor's text before the name is printed there. It relies
// on drawPcPicture having run and does not clear anything itself.
void showTitleName() {
  for (int row = 4; row <= 10; ++row)
    printAt(row, 30, {LightGrey, LightGrey}, std::string(23, '\xDB'));
  printAt(6, 32, {Black, LightGrey}, "   PAWNS-PARADE   ");
  printAt(8, 32, {Red, LightGrey}, "  VERSION EGA 1.0  ");
  // 40 characters from column 22 reach column 61, so they also cover the "(SPACE BAR)" that
  // drawPcPicture left in columns 36 to 46.
  printInlineAt(24, 22, {LightGrey, Black}, "(S = START NOW          I = INFORMATION)");
}

}  // namespace

// Waits for one key on the opening picture, then shows the name and returns at once. The answer to
// the "S" or "I" prompt is not read here, so the caller has to read it.
void showTitleScreen() {
  drawPcPicture(kTitleMonitor);
  waitKey();
  showTitleName();
  screenTone();
}

void showSharingScreen() {
  // Black, as the title screen leaves it, whatever colour was set before.
  setColor(LightGrey, Black);
  clearScreen();
  drawTextWindow({.top = 4,
                  .left = 6,
                  .width = 70,
                  .height = 20,
                  .foreground = Black,
                  .background = LightGrey,
                  .border_style = kDoubleLineBorder});
  printPage(kSharingPage);
  printAt(21, 34, {Red, LightGrey}, "(HIT SPACE BAR)");
  screenTone();
  // The key is not compared with anything, so the prompt's space bar is a suggestion and other
  // keys go on as well.
  waitKey();
}

void showInformationScreen() {
  // Set before clearing, so that the area around the window turns black.
  setColor(Black, Black);
  clearScreen();
  drawTextWindow(kInformationWindow);
  printPage(kInformationPage);
  printAt(23, 33, {LightGrey, Black}, "(HIT SPACE BAR)");
  screenTone();
  waitKey();
}

// Callers may count on this not coming back: mainMenu has no exit of its own after ESC. The last
// clear leaves an empty blue screen behind when the program ends.
void showEndScreen() {
  drawPcPicture(kEndMonitor);
  waitKey();
  setColor(LightGrey, Blue);
  clearScreen();
  endProgram();
}

}  // namespace pp
