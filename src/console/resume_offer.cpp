// The offer of a kept game as a program: shown, answered, and the chain's
// first program chosen.
#include "console/resume_offer.h"

#include "console/offer_screen.h"
#include "runtime/runtime.h"
#include "shared/colours.h"

namespace pp {

ResumeOffer::ResumeOffer(const FoundSnapshot& found) : readable_(found.snapshot.has_value()) {
  if (readable_)
    showOffer(found.snapshot->record);
  else
    showUnreadable(found.problem, found.kept_as);
}

std::optional<KeptGameChoice> ResumeOffer::answer(std::string_view key) const {
  if (!readable_) return KeptGameChoice::NewGame;
  switch (answerOffer(key)) {
    case OfferAnswer::Resume:
      return KeptGameChoice::Resume;
    case OfferAnswer::NewGame:
      return KeptGameChoice::ThrowAway;
    case OfferAnswer::Again:
      break;
  }
  return std::nullopt;
}

KeptGameChoice askAboutKeptGame(const FoundSnapshot& found) {
  const ResumeOffer offer(found);
  for (;;)
    if (const std::optional<KeptGameChoice> choice = offer.answer(waitKey())) return *choice;
}

std::string firstProgramAfter(KeptGameChoice choice, const FoundSnapshot& found, Segment& segment) {
  if (choice == KeptGameChoice::Resume && found.snapshot) {
    restoreSnapshot(segment, *found.snapshot);
    return found.snapshot->program;
  }
  // The first program finds a black screen, as on a start with nothing kept.
  setColor(LightGrey, Black);
  clearScreen();
  return std::string(kPawnsProgram);
}

}  // namespace pp
