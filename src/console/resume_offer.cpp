// The offer's keys, and the program the chain starts with after it.
#include "console/resume_offer.h"

#include "console/offer_screen.h"
#include "runtime/program.h"
#include "runtime/program_names.h"
#include "shared/colours.h"

namespace pp {
namespace {

// The first program finds a black screen, as on a start with nothing kept.
std::string newGame() {
  setColor(LightGrey, Black);
  clearScreen();
  return std::string(kPawnsProgram);
}

}  // namespace

ResumeOffer::ResumeOffer(Segment& segment, SnapshotPlace& place, FoundSnapshot found)
    : segment_(segment), place_(place), found_(std::move(found)) {
  attachConsole(segment_);
  if (found_.snapshot)
    showOffer(found_.snapshot->record);
  else
    showUnreadable(found_.problem, found_.kept_as);
}

std::optional<std::string> ResumeOffer::answer(const KeyCode& key) {
  if (!found_.snapshot) return newGame();
  switch (answerOffer(std::string_view(key.bytes, key.length))) {
    case OfferAnswer::Resume:
      restoreSnapshot(segment_, *found_.snapshot);
      return found_.snapshot->program;
    case OfferAnswer::NewGame:
      place_.remove();
      return newGame();
    case OfferAnswer::Again:
      break;
  }
  return std::nullopt;
}

}  // namespace pp
