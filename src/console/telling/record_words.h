// The record in words: players' names, where a piece stands, and why the
// move program refuses a move. Read from any record a console holds, so
// nothing here trusts a length or a number.
#pragma once

#include <string>
#include <string_view>

#include "runtime/game_record.h"
#include "shared/move_rules.h"

namespace pp::telling {

// A record text as far as it holds, never past its room.
std::string_view safeText(const RecordText& text);
// The player's name as typed, empty when none.
std::string_view nameText(const GameRecord& record, int player);
// The name as every display shows it, upper-cased; "PLAYER 2" for none.
std::string nameOf(const GameRecord& record, int player);
// "at the start", "on the home lane, square 3", "on ring square 12", "home";
// ring squares counted from the player's own entry square, 1 to 41.
std::string whereWords(int position);
// Why the move program refuses the move, as the end of "can not move piece
// A: ..."; empty when it moves.
std::string whyRefused(const rules::Board& board, int player, int letter, int dice);

}  // namespace pp::telling
