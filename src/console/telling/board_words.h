// The board in words, for the key that says it: each player's pieces and
// where each stands, and at a piece choice what each piece of the player to
// move would do with the throw.
#pragma once

#include <string>

#include "runtime/segment.h"

namespace pp::telling {

// "ANN: piece A at the start, piece B on ring square 12, ... BOB: ...".
std::string boardWords(const GameRecord& record);
// "With 7: Piece A goes on ring square 3. Piece B can not move: ...": what
// each piece of the current player would do with diceValue.
std::string choiceWords(const GameRecord& record);
// What the key that says the board says now: the board, and at a piece
// choice what each piece would do.
std::string boardWordsNow(const Segment& segment);

}  // namespace pp::telling
