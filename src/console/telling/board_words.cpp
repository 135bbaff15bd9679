// Saying the board.
#include "console/telling/board_words.h"

#include <algorithm>

#include "console/telling/record_words.h"
#include "console/telling/which_screen.h"
#include "runtime/record_codes.h"
#include "shared/move_rules.h"

namespace pp::telling {
namespace {

// Turns a game record into sentences: where the pieces stand and, at a piece choice, what each
// letter would do with the throw. The record itself is not changed: a move is tried on a board
// copied from it and the result is read off that copy. The player count is first held between 0
// and kPlayerCount, so an odd count in the record can not send the loops past the last player.
int playersIn(const GameRecord& record) {
  return std::clamp<int>(record.playerCount, 0, rules::kPlayerCount);
}

std::string pieceWords(const GameRecord& record, int player, int letter) {
  return std::string("piece ") + letterOf(letter) + " " +
         whereWords(record.piecePosition[pieceIndex(player, letter)]);
}

// "home", "to ring square 12".
std::string toWords(int position) {
  std::string where = whereWords(position);
  // Only a phrase that begins with "on " is turned: "on ring square 12" becomes "to ring square
  // 12", while "home" stays as it is.
  if (where.rfind("on ", 0) == 0) where.replace(0, 2, "to");
  return where;
}

// What one piece would do: where it goes, and whom it captures.
std::string moveWords(const GameRecord& record, int player, int letter) {
  const int dice = record.diceValue;
  // A new copy for each letter: makeMove changes the board, and piece B must be judged as if piece
  // A had not moved.
  rules::Board board = rules::boardOf(record);
  const std::string piece = std::string("Piece ") + letterOf(letter);
  const std::string why = whyRefused(board, player, letter, dice);
  if (!why.empty()) return piece + " can not move: " + why + ".";
  const std::optional<rules::Capture> capture = rules::makeMove(board, player, letter, dice);
  // Read after makeMove, so this is the square the piece has reached.
  std::string words = piece + " goes " + toWords(board.position[pieceIndex(player, letter)]);
  if (capture)
    words += " and sends " + nameOf(record, capture->player) + "'s piece " +
             letterOf(capture->letter) + " back to the start";
  return words + ".";
}

}  // namespace

std::string boardWords(const GameRecord& record) {
  std::string words;
  for (int player = 1; player <= playersIn(record); ++player) {
    if (!words.empty()) words += ' ';
    words += nameOf(record, player) + ":";
    for (int letter = 0; letter < rules::kLetters; ++letter)
      words += (letter == 0 ? " " : ", ") + pieceWords(record, player, letter);
    words += '.';
  }
  return words.empty() ? "No game is set up." : words;
}

std::string choiceWords(const GameRecord& record) {
  const int player = record.currentPlayer;
  // A current player outside the game has no choice to tell, so the answer is empty.
  if (player < 1 || player > playersIn(record)) return {};
  std::string words = "With " + std::to_string(record.diceValue) + ":";
  for (int letter = 0; letter < rules::kLetters; ++letter)
    words += " " + moveWords(record, player, letter);
  return words;
}

std::string boardWordsNow(const Segment& segment) {
  std::string words = boardWords(segment.game);
  const std::optional<ScreenId> id = whichScreen(segment);
  if (id == ScreenId::Piece || id == ScreenId::PieceAgain) words += ' ' + choiceWords(segment.game);
  return words;
}

}  // namespace pp::telling
