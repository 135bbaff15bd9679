// Drawing a piece figure and the piece choice panel.
#include "shared/piece.h"

#include <array>
#include <string>

#include "runtime/runtime.h"
#include "shared/colours.h"

namespace pp {
namespace {

constexpr int kBodyRadius = 8;
constexpr int kMarkColour = Black;
constexpr int kFrameColour = Brown;

enum class MarkPart { Line, Box, Circle };

// Offsets from the piece's centre; a circle uses (dx1, dy1) as its centre and
// dx2 as its radius.
struct MarkStroke {
  MarkPart part;
  int dx1, dy1, dx2, dy2;
};

constexpr std::array<std::array<MarkStroke, 2>, 4> kMarks{{
    {{{MarkPart::Line, -4, 0, 4, 0}, {MarkPart::Line, 0, -2, 0, 2}}},
    {{{MarkPart::Box, -4, -2, 4, 2}, {MarkPart::Circle, 0, 0, 1, 0}}},
    {{{MarkPart::Circle, 0, 0, 5, 0}, {MarkPart::Circle, 0, 0, 1, 0}}},
    {{{MarkPart::Line, -7, 0, 7, 0}, {MarkPart::Box, -4, -2, 4, 2}}},
}};

// The fills that blacken a figure: two beside the centre reach inside the
// marks' boxes and rings (one per half of D's box), two between mark and rim
// reach the body above and below the centre line.
struct Offset {
  int dx, dy;
};
constexpr std::array<Offset, 4> kEraseStarts{{{1, 1}, {-1, -1}, {-6, 1}, {6, -1}}};

void drawStroke(int x, int y, const MarkStroke& stroke) {
  switch (stroke.part) {
    case MarkPart::Line:
      drawLine(x + stroke.dx1, y + stroke.dy1, x + stroke.dx2, y + stroke.dy2, kMarkColour);
      break;
    case MarkPart::Box:
      drawBox(x + stroke.dx1, y + stroke.dy1, x + stroke.dx2, y + stroke.dy2, kMarkColour);
      break;
    case MarkPart::Circle:
      drawCircle(x + stroke.dx1, y + stroke.dy1, stroke.dx2, kMarkColour);
      break;
  }
}

int letterIndex(char letter) {
  if (letter < 'A' || letter > 'D') {
    const bool printable = letter > ' ' && letter < 127;
    stopWithError("piece letter " +
                  (printable ? std::string(1, letter)
                             : "code " + std::to_string(static_cast<unsigned char>(letter))) +
                  " is not A to D");
  }
  return letter - 'A';
}

struct PanelText {
  int row, column;
  const char* text;
};
constexpr std::array<PanelText, 4> kLetterLabels{{
    {18, 5, "A"},
    {18, 14, "B"},
    {20, 5, "C"},
    {20, 14, "D"},
}};

struct SamplePiece {
  char letter;
  int x, y;
};
constexpr std::array<SamplePiece, 4> kSamplePieces{{
    {'A', 65, 139},
    {'B', 137, 139},
    {'C', 65, 155},
    {'D', 137, 155},
}};

// A double line down each side and down the middle of the frame.
constexpr std::array<int, 4> kFrameVerticals_x{21, 87, 88, 154};

void printChoiceTexts(int squares, int text_colour) {
  locate(14, 4);
  setColor(text_colour, Black);
  printText(" SELECT PIECE TO ");
  locate(16, 4);
  setColor(text_colour, Black);
  // The blank a one-digit number lacks goes in front, so the line stays centred.
  printInline(squares < 10 ? "  MOVE" : " MOVE ");
  printNumber(squares);
  printText("SPACES");
  for (const PanelText& label : kLetterLabels) {
    locate(label.row, label.column);
    setColor(text_colour, Black);
    printText(label.text);
  }
}

void drawChoiceFrame() {
  drawBox(20, 132, 155, 163, kFrameColour);
  drawLine(20, 148, 155, 148, kFrameColour);
  for (const int x : kFrameVerticals_x) {
    drawLine(x, 132, x, 163, kFrameColour);
  }
}

}  // namespace

void drawPiece(int x, int y, int colour, char letter) {
  const auto& mark = kMarks[letterIndex(letter)];
  drawCircle(x, y, kBodyRadius, colour);
  floodFill(x, y, colour, colour);
  for (const MarkStroke& stroke : mark) {
    drawStroke(x, y, stroke);
  }
}

void erasePiece(int x, int y) {
  for (const Offset& start : kEraseStarts) {
    floodFill(x + start.dx, y + start.dy, 0, 0);
  }
}

void showPieceChoice(int squares, int player_colour, int text_colour) {
  printChoiceTexts(squares, text_colour);
  for (const SamplePiece& sample : kSamplePieces) {
    drawPiece(sample.x, sample.y, player_colour, sample.letter);
  }
  drawChoiceFrame();
}

}  // namespace pp
