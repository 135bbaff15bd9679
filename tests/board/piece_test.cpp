// The piece figures, their colours and the piece choice panel.
#include "shared/piece.h"

#include <gtest/gtest.h>

#include <string>

#include "pawns/board.h"
#include "picture.h"
#include "runtime/program.h"
#include "runtime/runtime.h"
#include "shared/colours.h"
#include "shared/panel.h"

namespace pp {
namespace {

using picture::Area;
using picture::countColour;
using picture::kBlack;
using picture::kBrown;
using picture::ScreenTest;
using picture::showsPiece;
using picture::snapshot;
using picture::unchangedSince;

using PieceTest = ScreenTest;

// Draws pieces, the piece choice panel and the board on a test console and reads the pixels and
// text cells back. The cases of a test share the console its fixture opened in graphics mode, so
// the loops that draw call clearScreen first; otherwise pixels of an earlier case would enter the
// whole-screen counts. showsPiece judges a figure and its near surroundings, and countColour over
// all 640 x 200 pixels catches strays further off.
constexpr char kLetters[] = {'A', 'B', 'C', 'D'};
constexpr int kPieceColours[] = {14, 10, 9, 13};

TEST_F(PieceTest, EachLetterShowsItsMarkOnABody17By7) {
  for (const char letter : kLetters) {
    for (const int colour : kPieceColours) {
      clearScreen();
      drawPiece(100, 60, colour, letter);
      EXPECT_TRUE(showsPiece(tc, 100, 60, colour, letter));
      // The box is the centre (100, 60) plus or minus 8 columns and 3 rows. Equal counts mean no
      // body pixel lies outside it, even beyond the margin showsPiece looks at.
      EXPECT_EQ(countColour(tc, {0, 0, 639, 199}, colour),
                countColour(tc, {92, 57, 108, 63}, colour));
    }
  }
}

TEST_F(PieceTest, EraseLeavesNoPixelOfAnyFigure) {
  for (const char letter : kLetters) {
    for (const int colour : kPieceColours) {
      clearScreen();
      drawPiece(320, 100, colour, letter);
      erasePiece(320, 100);
      // Counting black rather than the piece's colour also catches leftovers in some other colour.
      EXPECT_EQ(countColour(tc, {0, 0, 639, 199}, kBlack), 640 * 200)
          << "letter " << letter << ", colour " << colour;
    }
  }
}

// Neighbours in a start area stand 10 pixels apart in a column or 25 in a row:
// erasing one must leave the other whole.
TEST_F(PieceTest, NeighboursAtStartSpotDistancesDoNotTouch) {
  struct Case {
    int dx, dy;
  };
  // Bodies reach 3 rows and 8 columns from their centre, so 3 empty rows or 8 empty columns remain
  // between neighbours. An erase that reaches across that gap would damage the second piece.
  for (const auto& [dx, dy] : {Case{0, 10}, Case{0, -10}, Case{25, 0}, Case{-25, 0}}) {
    for (const char letter : kLetters) {
      clearScreen();
      drawPiece(300, 100, 13, letter);
      drawPiece(300 + dx, 100 + dy, 13, letter);
      erasePiece(300, 100);
      EXPECT_TRUE(showsPiece(tc, 300 + dx, 100 + dy, 13, letter)) << "offset " << dx << "," << dy;
      // The neighbour's check never looks at this box, so this line is what proves the first piece
      // was erased.
      EXPECT_EQ(countColour(tc, {292, 97, 308, 103}, 13), 0) << letter;
    }
  }
}

TEST_F(PieceTest, BadLetterIsAnErrorAndDrawsNothing) {
  // '@' and 'E' are the characters just outside A to D, and 'a' shows that lower case is not
  // accepted.
  for (const char letter : {'E', 'a', '@', '\0'}) {
    clearScreen();
    try {
      drawPiece(100, 100, 14, letter);
      ADD_FAILURE() << "no error for letter " << int(letter);
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.kind, ProgramStop::Kind::Error);
    }
    // The screen is checked after the error, so the letter must be refused before the first pixel
    // is drawn.
    EXPECT_EQ(countColour(tc, {0, 0, 639, 199}, kBlack), 640 * 200);
  }
}

TEST_F(PieceTest, PlayerColoursAndTextColours) {
  struct Case {
    int player, piece, text;
  };
  // Text colours are the piece colours swapped within the pairs 1 and 2, 3 and 4.
  for (const auto& [player, piece, text] :
       {Case{1, 14, 10}, Case{2, 10, 14}, Case{3, 9, 13}, Case{4, 13, 9}}) {
    EXPECT_EQ(playerColour(player), piece) << "player " << player;
    EXPECT_EQ(textColour(player), text) << "player " << player;
  }
  for (const int player : {0, 5, -1}) {
    EXPECT_THROW(playerColour(player), ProgramStop);
    EXPECT_THROW(textColour(player), ProgramStop);
  }
}

// The move line of the panel for every number of squares a shake can give.
std::string moveLine(int squares) {
  const std::string number = std::to_string(squares);
  // The number starts at the same offset, 7, in both forms; with two digits MOVE moves one place
  // left and the line grows from 15 to 16 characters.
  return squares < 10 ? "  MOVE " + number + " SPACES" : " MOVE  " + number + " SPACES";
}

TEST_F(PieceTest, PieceChoicePanelTextsPiecesAndFrame) {
  for (int player = 1; player <= 4; ++player) {
    for (int squares = 2; squares <= 12; ++squares) {
      SCOPED_TRACE("player " + std::to_string(player) + ", " + std::to_string(squares) +
                   " squares");
      clearScreen();
      const int pieces = playerColour(player), texts = textColour(player);
      showPieceChoice(squares, pieces, texts);

      EXPECT_EQ(tc.textAt(14, 4, 17), " SELECT PIECE TO ");
      const std::string line = moveLine(squares);
      // One cell more on each side must be blank, so the text has to start exactly at column 4.
      EXPECT_EQ(tc.textAt(16, 3, line.size() + 2), " " + line + " ");
      for (const auto& [row, column, text] :
           {std::tuple{18, 5, "A"}, {18, 14, "B"}, {20, 5, "C"}, {20, 14, "D"}}) {
        EXPECT_EQ(tc.textAt(row, column, 1), text);
        EXPECT_EQ(tc.cell(row, column).foreground, texts) << text;
      }
      for (const int row : {14, 16}) {
        for (int column = 3; column <= 20; ++column) {
          if (tc.textAt(row, column, 1) == " ") continue;
          EXPECT_EQ(tc.cell(row, column).foreground, texts)
              << "row " << row << " column " << column;
        }
      }
      EXPECT_TRUE(showsPiece(tc, 65, 139, pieces, 'A'));
      EXPECT_TRUE(showsPiece(tc, 137, 139, pieces, 'B'));
      EXPECT_TRUE(showsPiece(tc, 65, 155, pieces, 'C'));
      EXPECT_TRUE(showsPiece(tc, 137, 155, pieces, 'D'));

      // Box, middle line and the four verticals, each along its whole length.
      EXPECT_EQ(countColour(tc, {20, 132, 155, 132}, kBrown), 136);
      EXPECT_EQ(countColour(tc, {20, 163, 155, 163}, kBrown), 136);
      EXPECT_EQ(countColour(tc, {20, 148, 155, 148}, kBrown), 136);
      for (const int x : {20, 21, 87, 88, 154, 155})
        EXPECT_EQ(countColour(tc, {x, 132, x, 163}, kBrown), 32) << "x " << x;
      // Each vertical is 32 pixels high but shares 3 with the horizontal lines, leaving 29: 408 +
      // 174 = 582 brown pixels in all.
      EXPECT_EQ(countColour(tc, {0, 0, 639, 199}, kBrown), 136 * 3 + 29 * 6);
    }
  }
}

TEST_F(PieceTest, ClearPanelBlackensThePanelAndNothingElse) {
  record().soundOff = -1;
  drawBoard(100, 150);
  // Must come after drawBoard and before the panel, as this is the state clearPanel has to
  // restore.
  const picture::Pixels board = snapshot(tc);
  showPieceChoice(12, 9, 13);
  // Colours the whole inside of the panel, so clearPanel cannot pass by blackening only the places
  // showPieceChoice draws on.
  fillBox(10, 98, 165, 186, 12);
  clearPanel();
  EXPECT_TRUE(unchangedSince(tc, board));
  // The separator bar above and the brown frame at both sides are still there.
  EXPECT_EQ(tc.pixel(50, 97), kBrown);
  EXPECT_EQ(tc.pixel(50, 89), kBrown);
  for (const int x : {8, 9, 166, 167}) EXPECT_EQ(tc.pixel(x, 140), kBrown) << "x " << x;
}

}  // namespace
}  // namespace pp
