// Whether the current player can move at all with diceValue.
#pragma once

namespace pp {

// Coarse: yes when a piece is still below the entry square, or when some piece
// would not overshoot position 49. The move program decides the rest.
bool checkMoveAvailable();

}  // namespace pp
