/*
 * Picks the text for a host's notice, a relay state or a guest's whole situation. guestWord tests
 * one trouble after another and the first that holds decides; an empty view means nothing to show.
 */
#include "table/words.h"

namespace pp::table {

std::string_view noticeWord(NoticeCode code) {
  switch (code) {
    case NoticeCode::WaitForTurn:
      return "Wait for your turn";
    case NoticeCode::SeatTaken:
      return "That seat is taken";
    case NoticeCode::HostEndsGame:
      return "Only the host can end the game";
    case NoticeCode::JoinAgain:
      break;
  }
  return "";
}

std::string_view relayWord(RelayState relay) {
  switch (relay) {
    case RelayState::Connecting:
      return kConnectingWord;
    case RelayState::Reconnecting:
      return kReconnectingWord;
    case RelayState::Connected:
      break;
  }
  return "";
}

// The relay first: without it nothing of the host can arrive.
std::string_view guestWord(const GuestSight& sight) {
  if (sight.relay != RelayState::Connected) return relayWord(sight.relay);
  if (!sight.joined) return kJoiningWord;
  // The longer silence is tested first: 31'000 ms passes both limits, and gone must win over away,
  // even after the host said it is away.
  if (sight.host_silent_ms > kHostGone_ms) return kHostGoneWord;
  if (sight.host_away || sight.host_silent_ms > kHostAway_ms) return kHostAwayWord;
  return "";
}

}  // namespace pp::table
