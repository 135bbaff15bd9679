// The computer player's choices against the move program's rules.
#include "computer/strategy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pp::computer {
namespace {

struct Position {
  const char* what;
  int player;
  std::vector<int> own;  // pieces A to D
  int home;              // piecesHome of the player
  int dice;
  std::string allowed;  // the letters the move program accepts
};

// Own pieces in home slots take the slots 50, 51, ... in order.
const Position kPositions[] = {
    {"all in the start area", 1, {0, 0, 0, 0}, 0, 7, "ABCD"},
    {"an own piece on the target", 1, {20, 22, 50, 51}, 2, 2, "B"},
    {"45 goes home with 4", 2, {45, 50, 51, 52}, 3, 4, "A"},
    {"45 overshoots with 5", 2, {45, 50, 51, 52}, 3, 5, ""},
    {"an outward 2 blocks an inward 48", 3, {44, 2, 50, 51}, 2, 4, "B"},
    {"an outward 3 blocks an inward 47", 3, {43, 3, 50, 51}, 2, 4, "B"},
    {"an outward 4 blocks an inward 46", 4, {36, 4, 50, 51}, 2, 10, "B"},
    {"the entry square 5 blocks 45", 4, {40, 5, 50, 51}, 2, 5, "B"},
    {"45 does not block a target of 5", 1, {0, 45, 50, 51}, 2, 5, "A"},
    {"from the start onto the own lane", 1, {0, 5, 50, 51}, 2, 3, "AB"},
    {"the start area onto an own piece", 1, {0, 4, 50, 51}, 2, 4, "B"},
    {"every target blocked or too far", 2, {30, 40, 50, 51}, 2, 10, ""},
    {"a chain of own pieces", 3, {2, 14, 26, 38}, 0, 12, ""},
    {"exactly 49 goes home", 4, {39, 0, 50, 51}, 2, 10, "AB"},
};

std::string letters(const std::string& allowed, int chosen) {
  return chosen == kPass
             ? "pass"
             : std::string(1, static_cast<char>('A' + chosen)) + " of \"" + allowed + "\"";
}

Turn turnAt(const Position& p) {
  Turn turn{{}, p.player, 4, p.dice};
  for (int letter = 0; letter < 4; ++letter)
    turn.board.position[pieceIndex(p.player, letter)] = static_cast<std::int16_t>(p.own[letter]);
  turn.board.home[p.player - 1] = static_cast<std::int16_t>(p.home);
  // Another player's pieces on the ring never make a move refused.
  const int other = p.player % 4 + 1;
  turn.board.position[pieceIndex(other, 0)] = 12;
  turn.board.position[pieceIndex(other, 1)] = 30;
  return turn;
}

TEST(Strategy, ChoosesOnlyPiecesTheMoveProgramAccepts) {
  for (const Position& p : kPositions) {
    for (Seat seat : {Seat::Computer, Seat::EasyComputer}) {
      for (double chance : {0.0, 0.3, 0.6, 0.95, 0.999}) {
        const int chosen = choosePiece(turnAt(p), seat, chance);
        if (p.allowed.empty()) {
          EXPECT_EQ(chosen, kPass) << p.what << ": " << letters(p.allowed, chosen);
        } else {
          ASSERT_NE(chosen, kPass) << p.what;
          EXPECT_NE(p.allowed.find(static_cast<char>('A' + chosen)), std::string::npos)
              << p.what << ": " << letters(p.allowed, chosen);
        }
      }
    }
  }
}

TEST(Strategy, TheStrongPlayerSendsBackAPieceNearItsHome) {
  // Player 2's piece at its 40 stands on player 1's ring position 20.
  Turn turn{{}, 1, 2, 6};
  turn.board.position[pieceIndex(1, 0)] = 14;
  turn.board.position[pieceIndex(1, 1)] = 30;
  turn.board.position[pieceIndex(2, 0)] = 40;
  EXPECT_EQ(choosePiece(turn, Seat::Computer, 0), 0);
}

TEST(Strategy, ReadsTheTurnFromTheRecord) {
  GameRecord game{};
  game.playerCount = 3;
  game.currentPlayer = 3;
  game.diceValue = 6;
  game.piecePosition[pieceIndex(3, 0)] = 40;
  game.piecesHome[2] = 0;
  const Turn turn = turnOf(game);
  EXPECT_EQ(turn.player, 3);
  EXPECT_EQ(turn.player_count, 3);
  EXPECT_EQ(turn.dice, 6);
  EXPECT_EQ(turn.board.position[pieceIndex(3, 0)], 40);
  // A damaged count still leaves a game with the current player in it.
  game.playerCount = 0;
  EXPECT_EQ(turnOf(game).player_count, 3);
  game.currentPlayer = 9;
  EXPECT_EQ(choosePiece(turnOf(game), Seat::Computer, 0), kPass);
}

}  // namespace
}  // namespace pp::computer
