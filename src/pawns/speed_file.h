// SPEED.DAT: the dice-shake speed kept between runs, one line "a,b" + CR LF.
// The file in use is the one in the folder the game is started from when
// there is one (an old game folder keeps its speed), else the one in the
// user's config folder, $XDG_CONFIG_HOME/pawns-parade (~/.config/pawns-parade).
#pragma once

#include <string_view>

#include "pawns/settings.h"

namespace pp {

inline constexpr std::string_view kSpeedFileName = "SPEED.DAT";

// Puts the speed of the file in force. A missing file is created with the
// speed of choice "D"; a file that cannot be read or holds anything but two
// whole numbers from 0 to 32767 stops the program with an error report and is
// left as it is.
void readSpeedFile();

// Replaces the file with the line of `speed`; a failed write stops the
// program with an error report and leaves the old file as it was.
void writeSpeedFile(DiceSpeed speed);

}  // namespace pp
