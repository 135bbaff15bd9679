// The checks of a kept record: each field within what the game writes, the
// turn, the program and the names agreeing with one another, the pieces where
// pieces can stand.
#include "runtime/record_check.h"

#include <algorithm>
#include <set>
#include <vector>

#include "runtime/program_names.h"
#include "runtime/record_codes.h"
#include "shared/board_geometry.h"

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

struct RingPiece {
  int player;
  int letter;
  int position;
};

std::string pieceText(const RingPiece& piece) {
  return "piece " + std::string(1, letterOf(piece.letter)) + " of " + playerText(piece.player);
}

// A landing sends back one piece only, so pieces meet only on an entry
// square, where its owner's piece back from a lap (45) stands beside one
// just entered (5). A landing there takes the first piece found, players in
// ascending order and 5 before 45, and leaves the other: so the owner's lap
// piece may stand with any, while its entered piece, or two others, stand
// together only when the landing that left them took a lower player first.
bool mayMeet(const RingPiece& a, const RingPiece& b, int owner) {
  if (owner == 0) return false;
  if (a.player == owner && b.player == owner) return true;
  if (a.player == owner || b.player == owner) {
    const RingPiece& own = a.player == owner ? a : b;
    const RingPiece& other = a.player == owner ? b : a;
    return own.position == kEntryAfterLap || other.player > owner;
  }
  return std::max(a.player, b.player) > owner;
}

// The player whose entry square the ring index is; 0 when none.
int ownerOfSquare(int ring_index) {
  for (int player = 1; player <= 4; ++player)
    if (board::cornerOf(player).entry_ring_index == ring_index) return player;
  return 0;
}

std::string sharedSquareProblem(const GameRecord& r) {
  std::vector<RingPiece> on_square[board::kRingSquares];
  for (int player = 1; player <= r.playerCount; ++player) {
    for (int letter = 0; letter < 4; ++letter) {
      const int p = r.piecePosition[pieceIndex(player, letter)];
      if (p >= kEntrySquare && p <= kEntryAfterLap)
        on_square[board::ringIndexOf(player, p)].push_back({player, letter, p});
    }
  }
  for (int square = 0; square < board::kRingSquares; ++square) {
    const std::vector<RingPiece>& pieces = on_square[square];
    if (pieces.size() < 2) continue;
    if (pieces.size() > 2 || !mayMeet(pieces[0], pieces[1], ownerOfSquare(square)))
      return pieceText(pieces[0]) + " and " + pieceText(pieces[1]) +
             " stand on one square of the ring, where no move leaves them together";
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

// Typing never gives a control character: the line input takes none.
bool holdsControlCharacter(const RecordText& text) {
  const std::string_view chars(text.chars, text.length);
  return std::any_of(chars.begin(), chars.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
  });
}

// Every player has a name as typed, and only the players of the game.
std::string nameProblem(const GameRecord& r) {
  for (int player = 1; player <= 4; ++player) {
    const std::size_t length = r.playerName[player - 1].length;
    if (length > kLongestPlayerName)
      return "the name of " + playerText(player) + " is longer than the game takes";
    if (holdsControlCharacter(r.playerName[player - 1]))
      return "the name of " + playerText(player) +
             " holds a control character, which typing never gives";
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
  if (std::string problem = pieceProblem(r); !problem.empty()) return problem;
  return sharedSquareProblem(r);
}

}  // namespace pp
