// What the window's help says: the help's words of the screen showing, from
// the game's one table of screens, and the window's own keys.
#pragma once

#include "window/help_overlay.h"

namespace pp {

struct Segment;

// For the screen the waiting program shows; with none of the table's (a
// program at work), the window's keys alone.
HelpContent helpContentFor(const Segment& segment);

}  // namespace pp
