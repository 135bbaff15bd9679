// The screen the console shows before the title screen when a game was left
// unfinished: its players and their pieces home, R to resume it, N for a new
// game. Drawn with the run-time's text services in the style of the game's
// text screens, on the console attached to this process.
#pragma once

#include <string>
#include <string_view>

#include "runtime/game_record.h"

namespace pp {

void showOffer(const GameRecord& saved);
// A snapshot that could not be used: why, and the name it is kept under
// (empty when it could not be moved aside). Any key goes on to a new game.
void showUnreadable(std::string_view problem, std::string_view kept_as);

enum class OfferAnswer { Resume, NewGame, Again };
// "R" or "N" in either case; any other key gives the warning tones.
OfferAnswer answerOffer(std::string_view key);

}  // namespace pp
