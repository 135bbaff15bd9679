// The piece figure and the piece choice panel.
#pragma once

namespace pp {

// The letter 'A' to 'D' of letter index 0 to 3.
constexpr char letterOf(int letter) {
  return static_cast<char>('A' + letter);
}

// letter 'A' to 'D'.
void drawPiece(int x, int y, int colour, char letter);
void erasePiece(int x, int y);

// The piece choice panel: texts, the four sample pieces, then their frame.
void showPieceChoice(int squares, int player_colour, int text_colour);

}  // namespace pp
