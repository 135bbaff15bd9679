// The game state record: the only state that passes from one program to the
// next. It lives in the console's shared segment, so a hand-over keeps it as
// the last program left it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pp {

// A record text holds any line that input can give: a typed line never
// reaches past the 80 columns of the screen.
struct RecordText {
  static constexpr int kCapacity = 80;
  std::uint16_t length = 0;
  char chars[kCapacity] = {};

  // A length beyond the room, which only a faulty program can leave, stops
  // the program with an error report: a text is never read past its record.
  std::string_view view() const;
  std::string str() const { return std::string(view()); }
  void assign(std::string_view text);
  void clear() { assign({}); }
  bool operator==(std::string_view text) const { return view() == text; }
};

// Fields in their order. Players are numbered 1 to 4 and pieces A to D; the
// arrays are indexed from 0 (use the helpers below).
struct GameRecord {
  std::int16_t piecesHome[4];
  std::int16_t winnerCode;
  RecordText playerName[4];
  RecordText chosenPiece;
  std::int16_t playerCount;
  std::int16_t soundOff;
  std::int16_t soundToggleCount;
  std::int16_t turnIndex;
  std::int16_t currentPlayer;
  std::int16_t diceValue;
  std::int16_t returnFlag;
  std::int16_t captureFlag;
  std::int16_t piecePosition[16];
};

// Index of a piece in piecePosition: player 1 to 4, letter index 0 (A) to 3 (D).
constexpr int pieceIndex(int player, int letter) {
  return (player - 1) * 4 + letter;
}

}  // namespace pp
