// The numbering check: each sender's numbers once each, late ones within the
// window, and one sender's numbers never another's.
#include "table/numbering.h"

#include <gtest/gtest.h>

namespace pp::table {
namespace {

const Device kHost{1};
const Device kGuest{2};
const Session kOne{1};
const Session kTwo{2};

TEST(TableNumbering, TakesEachNumberOnceAndLateOnesWithinTheWindow) {
  Numbering n;
  for (std::uint32_t number : {1u, 5u, 3u, 2u}) {
    ASSERT_TRUE(n.fresh(kHost, kOne, number)) << number;
    n.see(kHost, kOne, number);
  }
  for (std::uint32_t number : {0u, 1u, 2u, 3u, 5u})
    EXPECT_FALSE(n.fresh(kHost, kOne, number)) << number;
  EXPECT_TRUE(n.fresh(kHost, kOne, 4));
  n.see(kHost, kOne, 100);
  EXPECT_TRUE(n.fresh(kHost, kOne, 37)) << "63 back";
  EXPECT_FALSE(n.fresh(kHost, kOne, 36)) << "64 back: too old to tell";
}

// A guest's message that names the host's session with a huge number moves
// only the guest's own window: the host's next message is still fresh.
TEST(TableNumbering, OneSendersNumbersLeaveAnothersAlone) {
  Numbering n;
  n.see(kHost, kOne, 10);
  n.see(kGuest, kOne, 0x7fffffff);
  EXPECT_TRUE(n.fresh(kHost, kOne, 11));
  EXPECT_TRUE(n.fresh(kHost, kTwo, 1));
}

// A device's many new sessions push out only its own oldest, never another
// device's numbers, which a replay would need gone.
TEST(TableNumbering, ADevicesNewSessionsPushOutOnlyItsOwn) {
  Numbering n;
  n.see(kHost, kOne, 9);
  for (std::uint8_t s = 0; s < 200; ++s) n.see(kGuest, Session{9, s}, 1);
  EXPECT_FALSE(n.fresh(kHost, kOne, 9));
  EXPECT_TRUE(n.fresh(kGuest, Session{9, 0}, 1)) << "the guest's oldest session is forgotten";
  EXPECT_FALSE(n.fresh(kGuest, Session{9, 199}, 1));
}

}  // namespace
}  // namespace pp::table
