// SPEED.DAT: the dice-shake speed kept between runs, one line "a,b" + CR LF.
// The file in use is the one in the folder the game is started from when
// there is one (an old game folder keeps its speed), else the one in the
// user's config folder, $XDG_CONFIG_HOME/pawns-parade (~/.config/pawns-parade).
#pragma once

#include "pawns/dice_speed.h"

namespace pp {

// The speed of the file. A missing file is created with `when_missing`,
// which is then the speed; a file that cannot be read or holds anything but two
// whole numbers from 0 to 32767 stops the program with an error report and is
// left as it is.
DiceSpeed readSpeedFile(DiceSpeed when_missing);

// Replaces the file with the line of `speed`; a failed write stops the
// program with an error report and leaves the old file as it was.
void writeSpeedFile(DiceSpeed speed);

}  // namespace pp
