// The piece figure and the piece choice panel.
#pragma once

#include "runtime/record_codes.h"

namespace pp {

// letter 'A' to 'D'.
void drawPiece(int x, int y, int colour, char letter);
void erasePiece(int x, int y);

// The piece choice panel: texts, the four sample pieces, then their frame.
void showPieceChoice(int squares, int player_colour, int text_colour);

}  // namespace pp
