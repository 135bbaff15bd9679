// The table's seats from the game state record.
#include "console/table_seats.h"

#include "computer/seat.h"
#include "runtime/cp437.h"
#include "runtime/record_codes.h"
#include "shared/text.h"

namespace pp {
namespace {

// Up to three bytes, enough for code points through U+FFFF. For example U+00E9 gives C3 A9: 0xE9
// >> 6 is 3, and its low six bits are 0x29.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

}  // namespace

int tableSeatCount(const Segment& s) {
  const GameRecord& r = s.game;
  if (r.playerCount < 2 || r.playerCount > 4) return 0;
  // A current player below 1 means no turn has begun, which is accepted only when a won game's
  // names are still there.
  if (r.currentPlayer < 1 && !isWonGame(r.winnerCode)) return 0;
  // One missing or overlong name empties the whole table, so the callers below may index any seat
  // up to the count.
  for (int n = 0; n < r.playerCount; ++n)
    if (r.playerName[n].length == 0 || r.playerName[n].length > RecordText::kCapacity) return 0;
  return r.playerCount;
}

int tableTurnSeat(const Segment& s) {
  if (runningProgram(s).empty() || isWonGame(s.game.winnerCode)) return 0;
  const int player = s.game.currentPlayer;
  return tableSeatCount(s) > 0 && player >= 1 && player <= s.game.playerCount ? player : 0;
}

std::string tableSeatName(const Segment& s, int seat) {
  std::string name;
  if (seat < 1 || seat > tableSeatCount(s)) return name;
  // Upper-casing works on the record's single bytes, so it must come before they grow into UTF-8.
  for (char c : upperCased(s.game.playerName[seat - 1].view()))
    appendUtf8(name, cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return name;
}

bool tableSeatIsComputer(const Segment& s, int seat) {
  // Seats count from 1 and the names from 0; a seat outside the table is never the computer's.
  if (seat < 1 || seat > tableSeatCount(s)) return false;
  return computer::seatOf(s.game.playerName[seat - 1].view()) != computer::Seat::Person;
}

}  // namespace pp
