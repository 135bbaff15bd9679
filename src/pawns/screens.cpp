// The text-mode screens: title, sharing, information and end.
#include "pawns/screens.h"

#include <string>
#include <string_view>

#include "pawns/pc_picture.h"
#include "runtime/runtime.h"
#include "shared/text.h"
#include "shared/text_window.h"

namespace pp {
namespace {

struct PageLine {
  int row;
  int foreground;
  std::string_view text;
};

constexpr int kPageColumn = 9;
constexpr int kPageBackground = 7;
constexpr int kPageLineLength = 64;

constexpr std::string_view kBlankLine =
    "                                                                ";
static_assert(kBlankLine.size() == kPageLineLength);

// The sharing page has gaps (rows 7 and 16) that keep the window's blank
// interior.
constexpr PageLine kSharingPage[] = {
    {6, 4, "                     "},
    {8, 0, "   "},
    {9, 0, kBlankLine},
    {10, 0, "                        A   C O P Y   O F                       "},
    {11, 0, kBlankLine},
    {12, 0, "                     P A W N S - P A R A D E                    "},
    {13, 0, kBlankLine},
    {14, 0, kBlankLine},
    {15, 0, kBlankLine},
    {17, 0, "                        T H A N K   Y O U                       "},
    {18, 0, kBlankLine},
    {19, 0, "        F O R   Y O U R   A N T I C I P A T E D   H E L P       "},
};

constexpr PageLine kInformationPage[] = {
    {6, 4, "        P A W N S - P A R A D E    I N F O R M A T I O N        "},
    {8, 0, " This game was designed for two, three, or four players.  Based "},
    {9, 0, " on the concept of strategy, you will find that PAWNS-PARADE is "},
    {10, 0, " a game that will provide countless hours of pure playing satis-"},
    {11, 0, " faction. If there's only two players, and you desire more than "},
    {12, 0, " an average game, try this variation.... One opponent will play "},
    {13, 0, " with Players 1 & 2, and the second opponent with Players 3 & 4."},
    {14, 0, " The first one to get all of the Game Playing Pieces, of either "},
    {15, 0, " of their Players to the Home Position, will win the game. This "},
    {16, 0, " game provides you with a Pass Option on the Selection Menu. Be "},
    {17, 0, " careful not to utilize this Option too often.  If you have not "},
    {18, 0, " yet reviewed the Electonic Documentation, please do so.  Enjoy "},
};

constexpr bool allLinesFull(const auto& page) {
  for (const PageLine& line : page) {
    if (line.text.size() != kPageLineLength) return false;
  }
  return true;
}
static_assert(allLinesFull(kInformationPage));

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

void printPage(const auto& page) {
  for (const PageLine& line : page) {
    printAt(line.row, kPageColumn, {line.foreground, kPageBackground}, line.text);
  }
}

void showTitleName() {
  for (int row = 4; row <= 10; ++row) printAt(row, 30, {7, 7}, std::string(23, '\xDB'));
  printAt(6, 32, {0, 7}, "   PAWNS-PARADE   ");
  printAt(8, 32, {4, 7}, "  VERSION EGA 1.0  ");
  printInlineAt(24, 22, {7, 0}, "(S = START NOW          I = INFORMATION)");
}

}  // namespace

void showTitleScreen() {
  drawPcPicture(kTitleMonitor);
  waitKey();
  showTitleName();
  screenTone();
}

void showSharingScreen() {
  // Black, as the title screen leaves it, whatever colour was set before.
  setColor(7, 0);
  clearScreen();
  drawTextWindow({.top = 4,
                  .left = 6,
                  .width = 70,
                  .height = 20,
                  .foreground = 0,
                  .background = 7,
                  .border_style = kDoubleLineBorder});
  printPage(kSharingPage);
  printAt(21, 34, {4, 7}, "(HIT SPACE BAR)");
  screenTone();
  waitKey();
}

void showInformationScreen() {
  setColor(0, 0);
  clearScreen();
  drawTextWindow(kInformationWindow);
  printPage(kInformationPage);
  printAt(23, 33, {7, 0}, "(HIT SPACE BAR)");
  screenTone();
  waitKey();
}

void showEndScreen() {
  drawPcPicture(kEndMonitor);
  waitKey();
  setColor(7, 1);
  clearScreen();
  endProgram();
}

}  // namespace pp
