// Drawing the offer of an unfinished game with the run-time's text services.
#include "console/offer_screen.h"

#include <algorithm>
#include <string>

#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"
#include "shared/text.h"
#include "shared/text_window.h"

namespace pp {
namespace {

// The grey page of the information screen.
constexpr int kPageColumn = 9;
// From column 9 the page reaches column 72.
constexpr int kPageWidth = 64;
constexpr int kPageBackground = kInformationWindow.background;
constexpr int kHeadingColour = Red;
constexpr int kTextColour = Black;
// The marks fall in the eight spaces that open a player's line: these cover columns 9 to 16, the
// two marks 13 and 14.
constexpr int kMarkColumn = 13;
constexpr char kMark = '\xDB';

// Cuts or pads to the full page width, so a line replaces all that stood on its row. Anything laid
// over the row must be printed afterwards.
void pageLine(int row, int colour, std::string_view text) {
  std::string line(text.substr(0, kPageWidth));
  line.resize(kPageWidth, ' ');
  printInlineAt(row, kPageColumn, {colour, kPageBackground}, line);
}

// The text must not be longer than the page, as the subtraction is unsigned. A heading of 29
// characters gets (64 - 29) / 2 = 17 spaces in front.
void heading(std::string_view text) {
  const std::size_t left = (kPageWidth - text.size()) / 2;
  pageLine(6, kHeadingColour, std::string(left, ' ') + std::string(text));
}

// The frame of the information screen.
void drawPage() {
  setScreenMode(ScreenMode::Text);
  setColor(Black, Black);
  clearScreen();
  drawTextWindow(kInformationWindow);
}

// Where the title screen has its prompt, in its colours.
void prompt(int column, std::string_view text) {
  // The callers choose the column that centres their text: 39 characters start at 21, 15
  // characters at 33.
  printInlineAt(23, column, {LightGrey, Black}, text);
}

// Only ever lengthens: a text wider than `width` is kept whole.
std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// The problem texts begin in lower case so that they can follow other words; here one stands
// alone. Only a to z are changed, and an empty text stays empty.
std::string sentence(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

}  // namespace

void showOffer(const GameRecord& saved) {
  drawPage();
  heading("U N F I N I S H E D   G A M E");
  pageLine(8, kTextColour, " A game that was not finished has been kept. Its players:");
  // Players count from 1 but the record's arrays from 0. Player 1 is on row 10, and four players
  // would end on row 13, clear of the note on row 15.
  for (int player = 1; player <= saved.playerCount; ++player) {
    const int home = saved.piecesHome[player - 1];
    const int row = 9 + player;
    pageLine(row, kTextColour,
             "        PLAYER " + std::to_string(player) + "   " +
                 padded(upperCased(saved.playerName[player - 1].str()), 9) + "   " +
                 std::to_string(home) + (home == 1 ? " PIECE HOME" : " PIECES HOME"));
    // Printed after the line, which would otherwise blank the marks again.
    printInlineAt(row, kMarkColumn, {playerColour(player), kPageBackground}, std::string(2, kMark));
  }
  pageLine(15, kTextColour, " Resumed, it goes on at the start of the turn it was left in.");
  prompt(21, "(R = RESUME GAME          N = NEW GAME)");
}

void showUnreadable(std::string_view problem, std::string_view kept_as) {
  drawPage();
  heading("S A V E D   G A M E");
  pageLine(8, kTextColour, " The unfinished game that was kept could not be read:");
  pageLine(10, kTextColour, " " + sentence(problem) + ".");
  if (kept_as.empty()) {
    pageLine(12, kTextColour, " The file could not be moved aside; it is left as it is.");
  } else {
    pageLine(12, kTextColour, " The file is kept for a bug report as");
    pageLine(13, kTextColour, " " + std::string(kept_as));
  }
  pageLine(15, kTextColour, " A new game starts.");
  prompt(33, "(HIT SPACE BAR)");
}

// Does not wait or redraw: Again leaves the offer on the screen, and the caller passes in the next
// key.
OfferAnswer answerOffer(std::string_view key) {
  const std::string upper = upperCased(key);
  if (upper == "R") return OfferAnswer::Resume;
  if (upper == "N") return OfferAnswer::NewGame;
  errorTone();
  return OfferAnswer::Again;
}

}  // namespace pp
