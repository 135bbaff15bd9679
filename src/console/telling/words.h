// What a screen reader hears: the words of each screen, and of each turn
// from the record (whose turn, the throw, the move, a capture, a piece home,
// a refusal and why, the winner), the same for the page's live region and
// the window's voice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/telling/screens.h"
#include "runtime/segment.h"
#include "shared/move_rules.h"

namespace pp::telling {

// The words on the screen: a text screen whole, the board its message panel
// without the line being typed; letters spaced out ("T H E") read as words.
std::string screenWords(const Segment& segment, const Screen* screen);
// "The game has ended." or why the game stopped.
std::string chainEndWords(int status, std::string_view report);

// Follows one chain of programs and tells what is new each time the
// program waits for a key. The page keeps it between its instances as text.
class Teller {
 public:
  // What is new since the last call: the turns that went by (a computer's
  // waits for no key), then what the screen adds and says; empty when
  // nothing changed. Call it when the program waits for a key.
  std::string tell(const Segment& segment);
  // The teller as a line of text, and back; a damaged line gives a new teller.
  std::string memory() const;
  static Teller recall(std::string_view memory);

 private:
  std::string movesSince(const rules::Board& before, const GameRecord& after);
  std::string screenEvents(const Segment& segment, ScreenId id, bool asked_again);

  std::optional<rules::Board> board_;  // as last seen on the board
  std::uint32_t said_key_ = 0;         // a digest of the screen last said, with its player
  std::uint32_t said_ = 0;             // a digest of its words alone
  int turn_said_ = 0;                  // the player whose turn was said last
  int screen_ = -1;                    // the screen last said, as its ScreenId
  std::uint32_t lines_entered_ = 0;
};

}  // namespace pp::telling
