// Following the game for the voice.
#include "window/narrator.h"

#include "console/telling/board_words.h"
#include "runtime/cp437.h"
#include "runtime/segment.h"

namespace pp {

// Speech is driven by polling: follow speaks only when the wait or video counter differs from its
// last look, while turn discards that look and the teller's memory, so the screen showing counts
// as new again.
std::string Narrator::turn(bool on) {
  teller_ = telling::Teller();
  looked_.reset();
  return voice_.turn(on);
}

std::string Narrator::follow(const Segment& segment) {
  if (!voice_.on() || !waitsForKeyWithNoneQueued(segment)) return "";
  const Look now{segment.wait_changes.load(), segment.video_generation.load()};
  if (looked_ == now) return "";
  looked_ = now;
  return voice_.say(cp437TextToUtf8(teller_.tell(segment)));
}

std::string Narrator::sayBoard(const Segment& segment) {
  return voice_.say(cp437TextToUtf8(telling::boardWordsNow(segment)));
}

}  // namespace pp
