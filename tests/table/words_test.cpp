// A guest's lasting word, from what it knows of the relay and the host.
#include "table/words.h"

#include <gtest/gtest.h>

namespace pp::table {
namespace {

// Runs guestWord over a table of sights and checks the word each one gives. A relay that is not
// connected decides the word alone; once it is up, a guest no host has welcomed is still joining,
// however long the silence. Only after a welcome do the host's away notice and its silence count.
TEST(TableWords, AGuestsWordFollowsTheRelayFirstThenTheHostsSilence) {
  constexpr auto kUp = RelayState::Connected;
  // The last number is the host's silence in milliseconds: 11'000 still gives no word, 13'000
  // gives away, and 31'000 gives gone even over a spoken away.
  const struct {
    const char* what;
    GuestSight sight;
    std::string_view word;
  } cases[] = {
      {"before the relay answers", {RelayState::Connecting, false, false, 0}, kConnectingWord},
      {"before a host welcomes it", {kUp, false, false, 40'000}, kJoiningWord},
      {"the host heard of late", {kUp, true, false, 11'000}, ""},
      {"the host silent past its hellos", {kUp, true, false, 13'000}, kHostAwayWord},
      {"the host said it is away", {kUp, true, true, 0}, kHostAwayWord},
      {"the host silent for good", {kUp, true, false, 31'000}, kHostGoneWord},
      {"away, and silent for good", {kUp, true, true, 31'000}, kHostGoneWord},
      {"the relay gone, the host long silent",
       {RelayState::Reconnecting, true, true, 60'000},
       kReconnectingWord},
  };
  for (const auto& [what, sight, word] : cases) EXPECT_EQ(guestWord(sight), word) << what;
}

}  // namespace
}  // namespace pp::table
