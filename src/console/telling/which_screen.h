// Which of the game's screens shows, decided from what the game knows (the
// running program, the screen mode, whether a line is typed) and from the
// screen's text only where these leave more than one.
#pragma once

#include <optional>
#include <span>

#include "console/telling/screens.h"
#include "runtime/segment.h"

namespace pp::telling {

// The screen the program waiting for a key shows; nullopt for none of the
// table's (a program that is busy, or a picture the table does not know).
std::optional<ScreenId> whichScreen(const Segment& segment);
// Whether the texts that mark `screen` are on the screen now.
bool marksShown(const Segment& segment, const Screen& screen);
// Whether the computer plays the turn of the record's current player.
bool computersTurn(const GameRecord& record);
// The keys a person presses on `id` now: during the computer's turn only
// those it still listens to.
std::span<const ScreenKey> keysNow(const Segment& segment, ScreenId id);

}  // namespace pp::telling
