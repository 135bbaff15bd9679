// The strong player's care for its pieces on the ring: the danger it counts
// on small boards, and the choices that danger makes.
#include <gtest/gtest.h>

#include <initializer_list>

#include "computer/evaluation.h"
#include "computer/strategy.h"

namespace pp::computer {
namespace {

using rules::Board;

// Every piece home unless placed: a board where nothing threatens anything.
Board emptyBoard() {
  Board board;
  for (int player = 1; player <= 4; ++player) {
    for (int letter = 0; letter < 4; ++letter)
      board.position[pieceIndex(player, letter)] =
          static_cast<std::int16_t>(kFirstHomeSlot + letter);
    board.home[player - 1] = 4;
  }
  return board;
}

// Puts `player`'s piece on the ring square that player 1 numbers `square`
// (5 to 44), or at its own `position` off the ring, taking it from home.
void place(Board& board, int player, int letter, int square) {
  const int position = rules::onRing(square) ? rules::positionFor(1, player, square) : square;
  board.position[pieceIndex(player, letter)] = static_cast<std::int16_t>(position);
  --board.home[player - 1];
}

Board withPieces(std::initializer_list<std::array<int, 3>> pieces) {
  Board board = emptyBoard();
  for (const auto& [player, letter, square] : pieces) place(board, player, letter, square);
  // Home slots are taken in order of arrival.
  for (int player = 1; player <= 4; ++player) {
    int slot = kFirstHomeSlot;
    for (int letter = 0; letter < 4; ++letter) {
      std::int16_t& position = board.position[pieceIndex(player, letter)];
      if (position >= kFirstHomeSlot) position = static_cast<std::int16_t>(slot++);
    }
  }
  return board;
}

// Every capture taken, so the danger is the dice's chance times the worth.
constexpr Weights kAlwaysCaptures{1.0, 0.0, 0.0, 1.0, false, {0, 1.0, 0.7, 0.5, 0.4}};

double dangerToA(std::initializer_list<std::array<int, 3>> pieces) {
  return danger(withPieces(pieces), 1, 2, kAlwaysCaptures);
}

// Square 25 is player 2's entry: its pieces come home past it, so the
// fixtures keep player 2's pieces behind player 1's below it or above it.
TEST(Danger, IsTheChanceOfTheThrowsThatReachAPiece) {
  // Player 1's A on square 18; player 2's pieces 3, 6 and 13 squares behind.
  const double three = dangerToA({{1, 0, 18}, {2, 0, 15}});
  const double six = dangerToA({{1, 0, 18}, {2, 0, 12}});
  ASSERT_GT(three, 0);
  EXPECT_DOUBLE_EQ(six / three, 5.0 / 2.0);
  EXPECT_DOUBLE_EQ(dangerToA({{1, 0, 18}, {2, 0, 15}, {2, 1, 12}}), three + six);
  EXPECT_EQ(dangerToA({{1, 0, 18}, {2, 0, 5}}), 0) << "13 behind";
  EXPECT_EQ(dangerToA({{1, 0, 18}, {2, 0, 21}}), 0) << "ahead";
  // A piece of player 2 goes home past its entry instead of reaching 27.
  EXPECT_EQ(dangerToA({{1, 0, 27}, {2, 0, 21}}), 0) << "past the entry";
  // Off the ring nothing reaches it: the start area and the lane out.
  EXPECT_EQ(dangerToA({{1, 0, 0}, {2, 0, 44}}), 0);
  EXPECT_EQ(dangerToA({{1, 0, 3}, {2, 0, 44}}), 0);
}

TEST(Danger, CountsThePiecesWaitingInTheStartArea) {
  // Square 27 is player 2's 7: a 7 brings a piece out onto it, a 5 one from
  // its lane square 2.
  const double from_start = dangerToA({{1, 0, 27}, {2, 0, kStartArea}});
  const double from_lane = dangerToA({{1, 0, 27}, {2, 0, 2}});
  ASSERT_GT(from_lane, 0);
  EXPECT_DOUBLE_EQ(from_start / from_lane, 6.0 / 4.0);
}

TEST(Danger, OneThrowSendsBackOnePiece) {
  // A throw of 6 reaches either of player 1's pieces, the one further along
  // (at 40) worth more: that one is counted, not both.
  const double both = dangerToA({{1, 0, 40}, {1, 1, 20}, {2, 0, 34}, {2, 1, 14}});
  const double further = dangerToA({{1, 0, 40}, {1, 1, 20}, {2, 0, 34}});
  ASSERT_GT(further, 0);
  EXPECT_DOUBLE_EQ(both, further);
  // A move the rules refuse is no danger: player 2's own piece is on 40.
  EXPECT_EQ(dangerToA({{1, 0, 40}, {2, 0, 34}, {2, 1, 40}, {2, 2, 41}}), 0);
}

Turn turnOn(const Board& board, int player_count, int dice) {
  Turn turn{board, 1, player_count, dice};
  for (int player = player_count + 1; player <= 4; ++player) turn.board.home[player - 1] = 0;
  return turn;
}

TEST(StrongChoice, PassesRatherThanWalkIntoDanger) {
  // A alone on square 30 out of everyone's reach; a 6 takes it to 36, just
  // ahead of pieces of all three others and of player 4's start area.
  const auto threats = {std::array<int, 3>{2, 0, 33},
                        {2, 1, 35},
                        {3, 0, 34},
                        {3, 1, 32},
                        {4, 0, 31},
                        {4, 1, kStartArea}};
  Board board = withPieces({{1, 0, 30}});
  for (const auto& [player, letter, square] : threats) place(board, player, letter, square);
  EXPECT_EQ(choosePiece(turnOn(board, 4, 6), Seat::Computer, 0), kPass);
  // Without them the move is worth its throw.
  EXPECT_EQ(choosePiece(turnOn(withPieces({{1, 0, 30}}), 4, 6), Seat::Computer, 0), 0);
  // The easy player never passes while it can move.
  EXPECT_EQ(choosePiece(turnOn(board, 4, 6), Seat::EasyComputer, 0.95), 0);
}

// Endgames of four where moving the last piece on the ring wins more often
// than passing (by play-outs: 53 % against 39 %, and 39 % against 23 %),
// each player's pieces in its own numbers.
struct Endgame {
  const char* what;
  int player;
  int dice;
  int positions[4][4];
  int move;
};

const Endgame kEndgames[] = {
    {"player 2's B from 27 to 38",
     2,
     11,
     {{50, 51, 44, 36}, {50, 27, 51, 52}, {20, 50, 51, 0}, {50, 51, 52, 21}},
     1},
    {"player 4's A from 30 to 37",
     4,
     7,
     {{50, 51, 25, 52}, {50, 51, 0, 44}, {50, 51, 52, 33}, {30, 50, 51, 52}},
     0},
};

TEST(StrongChoice, MovesTheLastPieceWhenWaitingLosesMore) {
  for (const Endgame& game : kEndgames) {
    Turn turn{{}, game.player, 4, game.dice};
    for (int player = 1; player <= 4; ++player) {
      for (int letter = 0; letter < 4; ++letter) {
        const int position = game.positions[player - 1][letter];
        turn.board.position[pieceIndex(player, letter)] = static_cast<std::int16_t>(position);
        if (position >= kFirstHomeSlot) ++turn.board.home[player - 1];
      }
    }
    EXPECT_EQ(choosePiece(turn, Seat::Computer, 0), game.move) << game.what;
  }
}

TEST(StrongChoice, PrefersTheCaptureThatLeavesItsPiecesSafe) {
  // A throw of 6: A from 10 or B from 20 sends back a piece that has just
  // left its start (player 3's on 16, player 2's on 26). Player 4's pieces on
  // 9 to 13 reach 16 and 20, not 26 nor 10.
  const Board board = withPieces({{1, 0, 10},
                                  {1, 1, 20},
                                  {2, 0, 26},
                                  {3, 0, 16},
                                  {4, 0, 9},
                                  {4, 1, 11},
                                  {4, 2, 12},
                                  {4, 3, 13}});
  EXPECT_EQ(choosePiece(turnOn(board, 4, 6), Seat::Computer, 0), 1);
}

}  // namespace
}  // namespace pp::computer
