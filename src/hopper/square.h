// Taking a figure off a square of the board that two pieces may share.
#pragma once

#include "hopper/players.h"

namespace pp::inline HOPPER_NAMESPACE {

// Erases the figure at `square` and draws again any other piece that still
// stands there, so the board shows every piece in play. `leaving` is the
// record index of the piece that goes.
void eraseFromSquare(Point square, int leaving);

}  // namespace pp::inline HOPPER_NAMESPACE
