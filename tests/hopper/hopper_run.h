// One run of a move program as the main program hands over to it: a crafted
// record, the pieces drawn where the record has them, and the move program
// started on the test console.
#pragma once

#include <string>
#include <vector>

#include "support/board_points.h"
#include "testing/test_console.h"

namespace pp::test {

struct Piece {
  int player;
  char letter;
  int position;
};

struct Tone {
  double frequency_hz;
  double duration_ticks;
  friend bool operator==(const Tone&, const Tone&) = default;
};

// A test name from a case's description.
std::string testName(const char* description);

extern const std::vector<Tone> kWarningTones;
extern const Tone kPromptBeep;

class HopperRun {
 public:
  HopperRun(int player, int dice, std::string chosen, bool sound_off = false);

  // Puts the piece at its position in the record and on the picture. Pieces
  // not placed wait at their start spots in the record only.
  void place(const Piece& piece);
  void placeAll(const std::vector<Piece>& pieces);
  void setPiecesHome(int count);

  // Starts the move program and runs it until it waits for a key or the
  // chain has ended.
  TestConsole::State start();
  TestConsole::State press(const std::string& keys);
  TestConsole::State answer(const std::string& line);

  TestConsole& console() { return tc_; }
  int position(int player, char letter);
  int player() const { return player_; }
  std::vector<Tone> tones() const;

  // Whether the picture shows exactly that figure, in the piece's colour,
  // with nothing else in its box.
  bool showsPiece(const Piece& piece) const;
  bool showsPieceAt(Spot spot, int colour, char letter) const;
  bool isBlankAt(Spot spot) const;
  // The points, in native pixels, where the two pictures differ.
  std::vector<Spot> differencesFrom(const HopperRun& other) const;

  // The chain ended with the move program handing back to the main program.
  bool handedBack() const;
  // Paints the whole message panel, to see whether the program touches it.
  void paintPanel(int colour);
  bool panelIsAll(int colour) const;
  std::string panelText(int row, int column, int length) const;
  int foregroundAt(int row, int column) const;

 private:
  TestConsole tc_;
  int player_;
};

}  // namespace pp::test
