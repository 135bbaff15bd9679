// The record's facts in a player's words.
#include "console/telling/record_words.h"

#include <algorithm>

#include "runtime/record_codes.h"

namespace pp::telling {
namespace {

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool ownPieceAt(const rules::Board& board, int player, int letter, int position) {
  for (int other = 0; other < rules::kLetters; ++other)
    if (other != letter && board.position[pieceIndex(player, other)] == position) return true;
  return false;
}

}  // namespace

std::string_view safeText(const RecordText& text) {
  return {text.chars, std::min<std::size_t>(text.length, RecordText::kCapacity)};
}

std::string_view nameText(const GameRecord& record, int player) {
  if (player < 1 || player > 4) return {};
  return safeText(record.playerName[player - 1]);
}

std::string nameOf(const GameRecord& record, int player) {
  const std::string_view name = nameText(record, player);
  return name.empty() ? "PLAYER " + std::to_string(player) : upperCased(name);
}

std::string whereWords(int position) {
  if (position == kStartArea) return "at the start";
  if (position >= kFirstHomeSlot && position <= kLastHomeSlot) return "home";
  if (position > kStartArea && position < kEntrySquare)
    return "on the home lane, square " + std::to_string(position);
  // The entry square counts as 1, so kEntrySquare + 11 is said as ring square 12.
  if (position >= kEntrySquare && position <= kEntryAfterLap)
    return "on ring square " + std::to_string(position - kEntrySquare + 1);
  return "nowhere on the board";
}

std::string whyRefused(const rules::Board& board, int player, int letter, int dice) {
  // Empty also means that the move is allowed, so callers can not tell bad input from a good move.
  if (player < 1 || player > 4 || letter < 0 || letter >= rules::kLetters) return {};
  if (!rules::refused(board, player, letter, dice)) return {};
  const int from = board.position[pieceIndex(player, letter)];
  if (from >= kFirstHomeSlot) return "it is home already";
  const int target = from + dice;
  if (target > kLastLaneSquareIn) return "the throw takes it past its home";
  // From kEntryAfterLap on, a square has a second number in the lane, so the player's other pieces
  // are looked for under both.
  if (ownPieceAt(board, player, letter, target) ||
      (target >= kEntryAfterLap && ownPieceAt(board, player, letter, laneTwin(target))))
    return "another of its own pieces stands on that square";
  return "the move is not allowed";
}

}  // namespace pp::telling
