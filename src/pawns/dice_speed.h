// The dice-shake speed: its two busy waits, in passes of the busy-wait's
// real-number counter. Each chirp of the shake waits first_wait_passes after
// its first tone and second_wait_passes after its second; SPEED.DAT holds
// them in this order.
#pragma once

namespace pp {

struct DiceSpeed {
  int first_wait_passes;
  int second_wait_passes;
  bool operator==(const DiceSpeed&) const = default;
};

}  // namespace pp
