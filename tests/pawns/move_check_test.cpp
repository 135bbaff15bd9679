// checkMoveAvailable over positions and dice values.
#include "pawns/move_check.h"

#include <gtest/gtest.h>

#include <array>

#include "runtime/game_record.h"
#include "testing/test_console.h"

namespace pp {
namespace {

TEST(MoveCheck, AnswersByPositionsAndDice) {
  // Where one player's four pieces stand, and a range of dice values, both ends included, over
  // which the answer must be the same.
  struct Case {
    const char* what;
    std::array<int, 4> positions;
    int dice_low;
    int dice_high;
    bool can_move;
  };
  // One piece that can still reach 49 is enough: 45 + 4 = 49 allows a move and 45 + 5 = 50 does
  // not. With pieces at 40 and 44 a 9 brings the first to 49, while a 10 takes both past it.
  const Case cases[] = {
      {"all at the start", {0, 0, 0, 0}, 2, 12, true},
      {"one at the start, three home", {0, 50, 51, 52}, 2, 12, true},
      {"one on the lane outward", {4, 50, 51, 52}, 2, 12, true},
      {"last lap, just in reach", {45, 50, 51, 52}, 2, 4, true},
      {"last lap, overshooting", {45, 50, 51, 52}, 5, 12, false},
      {"all home", {50, 51, 52, 53}, 2, 12, false},
      {"own pieces are no obstacle", {20, 22, 50, 51}, 2, 12, true},
      {"on the entry square", {5, 50, 51, 52}, 2, 12, true},
      {"one piece reaching 49", {40, 44, 50, 51}, 9, 9, true},
      {"both beyond 49", {40, 44, 50, 51}, 10, 12, false},
  };
  TestConsole tc;
  // checkMoveAvailable takes no arguments and runs in this process, so its input has to come from
  // the record of an attached console.
  tc.attachHere();
  GameRecord& game = tc.record();
  for (const Case& c : cases) {
    // Each row is tried for all four players, which shows that the right four entries of the
    // record are read.
    for (int player = 1; player <= 4; ++player) {
      // The other players' pieces sit where they would let this one move.
      for (auto& position : game.piecePosition) position = 0;
      for (int letter = 0; letter < 4; ++letter) {
        game.piecePosition[pieceIndex(player, letter)] =
            static_cast<std::int16_t>(c.positions[letter]);
      }
      game.currentPlayer = static_cast<std::int16_t>(player);
      for (int dice = c.dice_low; dice <= c.dice_high; ++dice) {
        game.diceValue = static_cast<std::int16_t>(dice);
        EXPECT_EQ(checkMoveAvailable(), c.can_move)
            << c.what << ", player " << player << ", dice " << dice;
      }
    }
  }
}

}  // namespace
}  // namespace pp
