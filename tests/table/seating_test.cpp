// The host's rules of the seats: who is heard in a turn, a device's key
// numbers kept across its being let go of, seats freed by a new game.
#include "table/seating.h"

#include <gtest/gtest.h>

namespace pp::table {
namespace {

const Device kBob{2};
const Device kCat{3};
const Session kFirstPage{1};
const Session kReloaded{2};
constexpr std::array<std::uint8_t, 3> kSpace{1, ' ', 0};
constexpr std::array<std::uint8_t, 3> kEscape{1, 27, 0};

GameSeats game(std::uint8_t turn) {
  return GameSeats{turn, {{"ANN", false}, {"BOB", false}, {"CPU", true}}};
}

TEST(TableSeating, OnlyTheDeviceHoldingTheSeatWhoseTurnItIsIsHeard) {
  Seating s;
  ASSERT_TRUE(s.join(kBob, kFirstPage, 2, game(1), 0));
  ASSERT_TRUE(s.join(kCat, kFirstPage, 2, game(1), 0));
  EXPECT_EQ(s.seatOf(kBob), 2);
  EXPECT_EQ(s.seatOf(kCat), 0) << "taken";
  EXPECT_FALSE(s.take(kCat, 3, game(1))) << "the computer's";
  EXPECT_TRUE(s.take(kCat, 1, game(1)));
  const struct {
    const char* what;
    Device device;
    std::uint32_t number;
    std::array<std::uint8_t, 3> key;
    std::uint8_t turn;
    Seating::Verdict verdict;
  } cases[] = {
      {"Bob in Ann's turn", kBob, 1, kSpace, 1, Seating::Verdict::NotYourTurn},
      {"Bob in his turn", kBob, 2, kSpace, 2, Seating::Verdict::LetIn},
      {"the same key again", kBob, 2, kSpace, 2, Seating::Verdict::Repeated},
      {"a key ahead of one missing", kBob, 4, kSpace, 2, Seating::Verdict::Early},
      {"Escape", kBob, 3, kEscape, 2, Seating::Verdict::HostEndsGame},
      {"at the title", kBob, 4, kSpace, 0, Seating::Verdict::NotYourTurn},
      {"in the computer's turn", kCat, 1, kSpace, 3, Seating::Verdict::NotYourTurn},
      {"Cat in Ann's seat", kCat, 2, kSpace, 1, Seating::Verdict::LetIn},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.key(c.device, c.number, c.key, game(c.turn)).verdict, c.verdict) << c.what;
  EXPECT_TRUE(s.guestsTurn(game(2)));
  EXPECT_FALSE(s.guestsTurn(game(3)));
}

// The relay away for 25 s: the host lets the device go after 20 s; when it
// joins again from the same page it numbers on, and takes its seat again.
TEST(TableSeating, ADeviceLetGoOfKeepsItsKeyNumbersFromTheSamePage) {
  Seating s;
  ASSERT_TRUE(s.join(kBob, kFirstPage, 2, game(2), 0));
  for (std::uint32_t n = 1; n <= 5; ++n)
    ASSERT_EQ(s.key(kBob, n, kSpace, game(2)).verdict, Seating::Verdict::LetIn);
  EXPECT_FALSE(s.tick(19000));
  EXPECT_TRUE(s.tick(21000));
  EXPECT_EQ(s.seatOf(kBob), 0) << "the seat freed for the host's keyboard";
  EXPECT_TRUE(s.letGoOf(kBob));
  EXPECT_FALSE(s.heard(kBob, kFirstPage, 25000));
  // Its page heard meanwhile that the seat was free, and asks for none.
  const auto back = s.join(kBob, kFirstPage, 0, game(2), 25000);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->keys, 5u);
  EXPECT_EQ(back->seat, 2);
  EXPECT_EQ(s.key(kBob, 6, kSpace, game(2)).verdict, Seating::Verdict::LetIn);
  const auto reloaded = s.join(kBob, kReloaded, 0, game(2), 26000);
  EXPECT_EQ(reloaded->keys, 0u) << "a new page numbers from 1";
  EXPECT_EQ(reloaded->guest, back->guest);
  EXPECT_FALSE(s.heard(kBob, kFirstPage, 26000)) << "the old page is stale";
}

TEST(TableSeating, ANewGameWithAnotherNameInTheSeatFreesIt) {
  Seating s;
  ASSERT_TRUE(s.join(kBob, kFirstPage, 2, game(0), 0));
  EXPECT_EQ(s.seats(game(0)).seats[1].kind, SeatKind::Guest);
  GameSeats next = game(0);
  next.seats[1].name = "DAN";
  const Seats seats = s.seats(next);
  EXPECT_EQ(seats.seats[1].kind, SeatKind::Open);
  EXPECT_EQ(s.seatOf(kBob), 0);
}

TEST(TableSeating, ATableHoldsABoundedNumberOfDevices) {
  Seating s;
  for (std::size_t n = 0; n < Seating::kMaxDevices; ++n)
    ASSERT_TRUE(s.join(Device{9, static_cast<std::uint8_t>(n)}, kFirstPage, 0, game(0), 0));
  EXPECT_FALSE(s.join(kBob, kFirstPage, 0, game(0), 0));
  s.bye(Device{9, 0}, true, 1);
  EXPECT_TRUE(s.join(kBob, kFirstPage, 0, game(0), 1));
}

}  // namespace
}  // namespace pp::table
