// The checks of a kept record: each field within what the game writes, the
// turn, the program and the names agreeing with one another, the pieces where
// pieces can stand.
#include "runtime/record_check.h"

#include <set>

#include "runtime/program_names.h"
#include "runtime/record_codes.h"

namespace pp {
namespace {

std::string playerText(int player) {
  return "player " + std::to_string(player);
}

std::string pieceProblem(const GameRecord& r) {
  for (int player = 1; player <= 4; ++player) {
    std::set<int> squares;  // positions, not squares: the game lets 5 and 45 meet
    int home = 0;
    for (int letter = 0; letter < 4; ++letter) {
      const int p = r.piecePosition[pieceIndex(player, letter)];
      const std::string piece =
          "piece " + std::string(1, letterOf(letter)) + " of " + playerText(player);
      if (!isStandingPosition(p))
        return piece + " stands at " + std::to_string(p) + ", off the track";
      if (p != kStartArea && player > r.playerCount)
        return piece + " has moved, but it has no player";
      if (p >= kFirstHomeSlot) {
        ++home;
        if (p >= kFirstHomeSlot + r.piecesHome[player - 1])
          return piece + " is in a home slot not yet reached";
      }
      if (p != kStartArea && !squares.insert(p).second)
        return piece + " stands on another piece of its own";
    }
    if (home != r.piecesHome[player - 1])
      return playerText(player) + " counts " + std::to_string(r.piecesHome[player - 1]) +
             " pieces home but has " + std::to_string(home);
  }
  return {};
}

struct FieldRange {
  const char* name;
  std::int16_t GameRecord::*field;
  bool (*allowed)(int);
};

constexpr FieldRange kFieldRanges[] = {
    {"winnerCode", &GameRecord::winnerCode,
     [](int v) { return v == 0 || (v % winnerCodeOf(1) == 0 && v <= winnerCodeOf(4)); }},
    {"soundOff", &GameRecord::soundOff, [](int v) { return v == 0 || v == -1; }},
    {"soundToggleCount", &GameRecord::soundToggleCount, [](int v) { return v >= 0 && v <= 9; }},
    {"turnIndex", &GameRecord::turnIndex, [](int v) { return v >= 0 && v <= 4; }},
    {"currentPlayer", &GameRecord::currentPlayer, [](int v) { return v >= 0 && v <= 4; }},
    // A game under way has shaken the dice of its first turn.
    {"diceValue", &GameRecord::diceValue, [](int v) { return v >= 2 && v <= 12; }},
    {"returnFlag", &GameRecord::returnFlag, [](int v) { return v == 0 || v == kMoveReturned; }},
    {"captureFlag", &GameRecord::captureFlag, [](int v) { return v == 0 || v == kPieceCaptured; }},
};

// The turn begins with turnIndex := turnIndex + 1, currentPlayer :=
// turnIndex, and a rotation ends with turnIndex := 0 at the last player.
std::string turnProblem(const GameRecord& r) {
  if (r.currentPlayer < 1 || r.currentPlayer > r.playerCount)
    return "it is the turn of " + playerText(r.currentPlayer) + " of " +
           std::to_string(r.playerCount);
  const int turn_index = r.currentPlayer == r.playerCount ? 0 : r.currentPlayer;
  if (r.turnIndex != turn_index)
    return "turnIndex is " + std::to_string(r.turnIndex) + ", but on the turn of " +
           playerText(r.currentPlayer) + " of " + std::to_string(r.playerCount) + " it is " +
           std::to_string(turn_index);
  return {};
}

bool isPieceLetter(const RecordText& text) {
  return text.length == 1 && text.chars[0] >= 'A' && text.chars[0] <= 'D';
}

// pawns starts in a game only when a move program hands back; a move program
// only for the player whose turn it is, with the piece the turn chose.
std::string programProblem(const GameRecord& r, std::string_view program) {
  const std::string mover(hopperProgram(r.currentPlayer));
  if (program == kPawnsProgram) {
    if (r.returnFlag != kMoveReturned) return "PAWNS starts in a game, but no move handed back";
    return {};
  }
  if (program != mover)
    return std::string(program) + " moves for another player than " + playerText(r.currentPlayer);
  if (r.returnFlag != 0) return mover + " starts with returnFlag " + std::to_string(r.returnFlag);
  if (!isPieceLetter(r.chosenPiece)) return mover + " starts with no piece A to D chosen";
  return {};
}

// Every player has a name, and only the players of the game.
std::string nameProblem(const GameRecord& r) {
  for (int player = 1; player <= 4; ++player) {
    const std::size_t length = r.playerName[player - 1].length;
    if (length > kLongestPlayerName)
      return "the name of " + playerText(player) + " is longer than the game takes";
    if (player <= r.playerCount && length == 0) return playerText(player) + " has no name";
    if (player > r.playerCount && length != 0)
      return playerText(player) + " has a name but does not play";
  }
  return {};
}

}  // namespace

std::string recordProblem(const GameRecord& r, std::string_view program) {
  if (r.playerCount < 2 || r.playerCount > 4)
    return "it holds " + std::to_string(r.playerCount) + " players; a game has 2 to 4";
  for (const FieldRange& f : kFieldRanges)
    if (!f.allowed(r.*f.field))
      return std::string(f.name) + " is " + std::to_string(r.*f.field) +
             ", which the game never writes";
  for (const auto& problem : {turnProblem(r), programProblem(r, program), nameProblem(r)})
    if (!problem.empty()) return problem;
  for (int player = 1; player <= 4; ++player) {
    const int home = r.piecesHome[player - 1];
    if (home < 0 || home > 4)
      return playerText(player) + " has " + std::to_string(home) + " pieces home";
    if ((home == 4) != (r.winnerCode == winnerCodeOf(player)))
      return "winnerCode " + std::to_string(r.winnerCode) + " does not match the pieces home";
  }
  return pieceProblem(r);
}

}  // namespace pp
