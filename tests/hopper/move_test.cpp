// Moves the chosen piece can make: no dialogue, the piece erased at its old
// point and drawn at its new one, the record updated and handed back.
#include <gtest/gtest.h>

#include "hopper_run.h"

namespace pp::test {
namespace {

// One row of the table the move test runs through: a board and a dice value before the run, and
// what the record must hold after it. The mover is taken with pieces.front(), so it has to stand
// first in the list; the pieces behind it are bystanders whose entries and drawings must not
// change.
struct MoveCase {
  const char* name;
  int player;
  std::vector<Piece> pieces;  // the mover first
  int dice;
  // Set through setPiecesHome on its own, so it has to agree with the pieces listed in slots: 3
  // goes with three pieces at 50 to 52.
  int home_before;
  int position_after;
  // 0 as long as the game goes on, otherwise the winner's number written twice: 44 for player 4,
  // 33 for player 3.
  int winner_code;
};

// A target up to 45 is the old position plus the dice, as in 40 + 4 = 44. From 46 to 49 the piece
// goes home instead and takes the lowest free slot from 50 up: 37 + 12 = 49 with 50 and 51 taken
// gives 52.
const MoveCase kMoves[] = {
    {"start with 2 onto the lane", 1, {{1, 'A', 0}}, 2, 0, 2, 0},
    {"start with 4 onto the lane", 3, {{3, 'C', 0}, {3, 'A', 2}}, 4, 0, 4, 0},
    {"start with 5 onto the entry square", 2, {{2, 'D', 0}, {1, 'A', 24}}, 5, 0, 5, 0},
    {"start with 12 onto the ring", 4, {{4, 'B', 0}, {4, 'A', 45}}, 12, 0, 12, 0},
    {"round the corner to the last ring square", 2, {{2, 'A', 40}, {3, 'B', 3}}, 4, 0, 44, 0},
    {"to the entry square after a lap", 1, {{1, 'C', 33}, {4, 'A', 14}}, 12, 0, 45, 0},
    {"onto the entry square with an own piece back from a lap",
     3,
     {{3, 'A', 0}, {3, 'B', 45}},
     5,
     0,
     5,
     0},
    {"from the entry square past the home lane", 1, {{1, 'D', 45}, {1, 'A', 2}}, 4, 0, 50, 0},
    {"home at 46 into the first slot", 1, {{1, 'B', 44}}, 2, 0, 50, 0},
    {"home at 49 into the next free slot",
     2,
     {{2, 'C', 37}, {2, 'A', 50}, {2, 'D', 51}},
     12,
     2,
     52,
     0},
    {"the fourth piece home wins",
     4,
     {{4, 'D', 45}, {4, 'A', 50}, {4, 'B', 51}, {4, 'C', 52}},
     3,
     3,
     53,
     44},
    {"the fourth piece home at 49 wins",
     3,
     {{3, 'B', 40}, {3, 'A', 52}, {3, 'C', 50}, {3, 'D', 51}},
     9,
     3,
     53,
     33},
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class Move : public testing::TestWithParam<MoveCase> {};

TEST_P(Move, DrawsThePieceAtItsNewPointAndHandsBack) {
  const MoveCase& c = GetParam();
  const Piece mover = c.pieces.front();
  HopperRun run(c.player, c.dice, std::string(1, mover.letter));
  run.placeAll(c.pieces);
  run.setPiecesHome(c.home_before);
  // Painted before the start, so that a single touched spot of the panel shows up in panelIsAll(7)
  // at the end.
  run.paintPanel(7);
  std::array<std::int16_t, 16> expected_positions;
  // Copied before the program runs. With the mover's entry alone replaced, the comparison of all
  // 16 entries also catches a bystander whose position was changed.
  std::copy(std::begin(run.console().record().piecePosition),
            std::end(run.console().record().piecePosition), expected_positions.begin());
  expected_positions[pieceIndex(c.player, mover.letter - 'A')] =
      static_cast<std::int16_t>(c.position_after);

  run.start();

  // Stops here if the chain broke off, as the checks below read a record that has been handed
  // back.
  ASSERT_TRUE(run.handedBack()) << run.console().errorReport();
  const GameRecord& game = run.console().record();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(game.piecePosition[k], expected_positions[k]) << k;
  // 50 to 53 are the home slots, so arriving there raises the player's count by one; a move along
  // the track leaves it as it was.
  const bool home = c.position_after >= 50;
  EXPECT_EQ(game.piecesHome[c.player - 1], c.home_before + (home ? 1 : 0));
  EXPECT_EQ(game.winnerCode, c.winner_code);
  EXPECT_EQ(game.returnFlag, -1);
  EXPECT_EQ(game.captureFlag, 0);
  EXPECT_TRUE(game.chosenPiece == std::string(1, mover.letter));

  EXPECT_TRUE(run.isBlankAt(pointOf(mover.player, mover.letter - 'A', mover.position)));
  const Piece moved = {mover.player, mover.letter, c.position_after};
  const Spot new_point = pointOf(moved.player, moved.letter - 'A', moved.position);
  bool shared_square = false;
  for (std::size_t k = 1; k < c.pieces.size(); ++k) {
    const Piece& other = c.pieces[k];
    // Compared by point and not by position, because 5 and 45 are different numbers for the same
    // square. showsPiece wants nothing else in the box, so it can't be used for either of two
    // pieces that share one.
    if (pointOf(other.player, other.letter - 'A', other.position) == new_point) {
      shared_square = true;
    } else {
      EXPECT_TRUE(run.showsPiece(other)) << other.player << other.letter;
    }
  }
  // Drawn over an own piece the two marks mix; the square shows the colour.
  if (shared_square) {
    EXPECT_EQ(run.console().pixel(new_point.x + 6, new_point.y - 1), pointsOf(c.player).colour);
  } else {
    EXPECT_TRUE(run.showsPiece(moved));
  }
  EXPECT_TRUE(run.panelIsAll(7)) << "no dialogue touches the panel";
  EXPECT_TRUE(run.tones().empty()) << "the move itself is silent";
}

INSTANTIATE_TEST_SUITE_P(Hopper, Move, testing::ValuesIn(kMoves),
                         [](const auto& info) { return testName(info.param.name); });

// Two pieces can share a square: an own piece entering beside one back from
// its lap (5 and 45), or a piece a capture left beside the one that took its
// partner. The one that stays is shown when the other leaves, and the board
// is then exactly the board of the pieces where they now stand.
TEST(Hopper, APieceLeavingASharedSquareLeavesTheOtherShown) {
  struct Case {
    const char* what;
    Piece mover;
    Piece stays;
    int dice;
    int position_after;
  };
  // The first mover counts 45 + 3 = 48 and so goes home to slot 50. In the last row the pieces
  // belong to different players: 25 on player 2's track and 45 on player 1's are the same ring
  // square.
  const Case cases[] = {
      {"back from a lap, leaving one just entered", {1, 'B', 45}, {1, 'A', 5}, 3, 50},
      {"just entered, leaving one back from a lap", {3, 'A', 5}, {3, 'D', 45}, 3, 8},
      {"another player's piece left by a capture", {2, 'C', 25}, {1, 'B', 45}, 4, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HopperRun run(c.mover.player, c.dice, std::string(1, c.mover.letter));
    run.placeAll({c.stays, c.mover});
    ASSERT_EQ(run.start(), TestConsole::State::Ended);
    ASSERT_TRUE(run.handedBack()) << run.console().errorReport();

    // This second run is never started. It only draws the pieces where they should stand now, as
    // the picture to compare with.
    HopperRun expected(c.mover.player, c.dice, std::string(1, c.mover.letter));
    expected.placeAll({c.stays, {c.mover.player, c.mover.letter, c.position_after}});
    EXPECT_TRUE(run.showsPiece(c.stays));
    EXPECT_EQ(run.differencesFrom(expected).size(), 0u);
  }
}

TEST(Hopper, StartedWithoutTheMainProgramSaysSoAndFails) {
  // The variable is removed for the child alone, and its error output is joined to the standard
  // output because popen reads only the latter.
  const std::string command = "env -u PAWNS_CONSOLE_FD " PP_BIN_DIR_FOR_TESTS "/hopper3 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // Called after the output has been read to its end, so the child is not cut off while writing.
  // The value is a wait status, which is nonzero for a failing exit and for a signal alike.
  const int status = pclose(pipe);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("pawns"), std::string::npos) << output;
}

}  // namespace
}  // namespace pp::test
