// The offer of an unfinished game before the chain's first program, run as a
// program on the console this process is attached to: the offer screen and
// its keys, then the program the chain starts with. The window's first
// process and the page's offer instance run it alike; each then removes the
// kept snapshot itself when it is thrown away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/kept_snapshot.h"

namespace pp {

enum class KeptGameChoice {
  Resume,     // "R": the kept game goes on
  ThrowAway,  // "N": a new game, the kept snapshot goes
  NewGame,    // any key after an unreadable snapshot, already set aside
};

// One key at a time, for a console that hands the keys over itself.
class ResumeOffer {
 public:
  // Shows the offer of `found`'s snapshot, or why it could not be read.
  explicit ResumeOffer(const FoundSnapshot& found);
  // Nothing while the offer stays.
  std::optional<KeptGameChoice> answer(std::string_view key) const;

 private:
  bool readable_;
};

// The offer until it is answered, the keys waited for as a program waits.
KeptGameChoice askAboutKeptGame(const FoundSnapshot& found);

// The program the chain starts with after `choice`: the kept one on its
// snapshot restored into `segment`, or "PAWNS" on a black screen.
std::string firstProgramAfter(KeptGameChoice choice, const FoundSnapshot& found, Segment& segment);

}  // namespace pp
