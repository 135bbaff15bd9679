// Landing on the ring where another player's piece stands sends that piece
// back to its start spot.
#include <gtest/gtest.h>

#include "hopper_run.h"

namespace pp::test {
namespace {

// Plays one move for each row of a table and checks both the record and the picture it leaves. The
// pieces are placed on a fresh run, the mover's program runs to its end without a key press, and
// then each other piece must stand where it stood, except the captured one, which must be back at
// 0.
constexpr int kNoCapture = -1;

struct CaptureCase {
  const char* name;
  Piece mover;
  int dice;
  std::vector<Piece> others;  // of other players
  int captured;               // index into others, or kNoCapture
};

// Positions count from each player's own start. The ring is 5 to 44, and 45 is the entry square
// again after a lap. Player 1's count runs 20 ahead of player 2's, 10 ahead of player 3's and 30
// ahead of player 4's, modulo 40: player 1 at 25 shares a square with player 2 at 5. Some rows
// without a capture match by this sum alone: player 2 landing on 47 gives 67, or 27 for player 1,
// but 47 is off the ring.
const CaptureCase kCaptures[] = {
    {"leaving the start onto the own entry square", {1, 'A', 0}, 5, {{2, 'B', 25}}, 0},
    {"the entry square after a lap", {1, 'B', 40}, 5, {{2, 'A', 0}, {2, 'C', 25}, {2, 'D', 0}}, 1},
    {"an entry square with a piece just entered", {1, 'A', 10}, 5, {{3, 'D', 5}}, 0},
    {"an entry square with a piece back from a lap", {1, 'A', 10}, 5, {{3, 'A', 45}}, 0},
    {"equal numbers are not the same square", {1, 'C', 20}, 5, {{2, 'A', 25}, {2, 'B', 5}}, 1},
    {"equal numbers, the piece back from a lap", {1, 'C', 20}, 5, {{2, 'A', 25}, {2, 'C', 45}}, 1},
    {"from the other side of the ring",
     {3, 'B', 30},
     12,
     {{1, 'A', 42}, {2, 'C', 32}, {4, 'D', 42}},
     1},
    {"landing on the own lane", {3, 'A', 0}, 4, {{1, 'A', 14}}, kNoCapture},
    {"landing at home", {2, 'A', 44}, 3, {{1, 'A', 27}}, kNoCapture},
    {"pieces off the ring", {1, 'A', 11}, 12, {{2, 'B', 3}, {3, 'C', 53}, {4, 'D', 0}}, kNoCapture},
    {"only the piece just entered, not the one back from a lap",
     {2, 'A', 20},
     5,
     {{1, 'B', 45}, {1, 'C', 5}},
     1},
    {"only the lowest player", {4, 'A', 0}, 5, {{3, 'A', 25}, {1, 'D', 35}}, 1},
};

// GoogleTest finds this by the argument's namespace and prints the row's name in place of its raw
// bytes.
void PrintTo(const CaptureCase& c, std::ostream* os) {
  *os << c.name;
}

class Capture : public testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, SendsTheFirstPieceOnTheLandingSquareBackToItsStartSpot) {
  const CaptureCase& c = GetParam();
  const int landing = c.mover.position + c.dice;
  // Past 45 the piece is home and is recorded as 50, whatever the throw: 44 and a 3 make 47,
  // stored as 50.
  const int position_after = landing > 45 ? 50 : landing;
  HopperRun run(c.mover.player, c.dice, std::string(1, c.mover.letter));
  run.place(c.mover);
  run.placeAll(c.others);

  ASSERT_EQ(run.start(), TestConsole::State::Ended);

  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  const GameRecord& game = run.console().record();
  EXPECT_EQ(game.captureFlag, c.captured == kNoCapture ? 0 : 99);
  EXPECT_EQ(game.returnFlag, -1);
  const Spot landing_point = pointOf(c.mover.player, c.mover.letter - 'A', position_after);
  for (int k = 0; k < static_cast<int>(c.others.size()); ++k) {
    // A copy, so the row itself stays unchanged when the captured piece's position is set to 0.
    Piece expected = c.others[k];
    if (k == c.captured) expected.position = 0;
    EXPECT_EQ(run.position(expected.player, expected.letter), expected.position)
        << expected.player << expected.letter;
    // A piece left on the landing square is hidden under the mover.
    if (pointOf(expected.player, expected.letter - 'A', expected.position) == landing_point)
      continue;
    EXPECT_TRUE(run.showsPiece(expected)) << expected.player << expected.letter;
  }
  const Piece moved = {c.mover.player, c.mover.letter, position_after};
  EXPECT_EQ(run.position(moved.player, moved.letter), position_after);
  EXPECT_TRUE(run.showsPiece(moved));
  EXPECT_TRUE(run.isBlankAt(pointOf(c.mover.player, c.mover.letter - 'A', c.mover.position)));
  EXPECT_TRUE(run.tones().empty()) << "the capture sound is the main program's";
}

// Names must differ after testName has replaced spaces and punctuation, because GoogleTest refuses
// duplicates.
INSTANTIATE_TEST_SUITE_P(Hopper, Capture, testing::ValuesIn(kCaptures),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
}  // namespace pp::test
