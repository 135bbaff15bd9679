// Running a move program on a crafted record and a board drawn to match it.
#include "hopper_run.h"

#include <array>
#include <cctype>
#include <map>

#include "runtime/program.h"
#include "runtime/runtime.h"
#include "shared/piece.h"

namespace pp::test {
namespace {

// Sets up a game record and the matching screen on a test console, runs a player's move program on
// them, and reads back the outcome. Setup and placing come before start; press and answer carry on
// a run that waits for input; the checks then read the console. To draw, the test process attaches
// itself to the console for a moment and detaches again, so that the shared drawing helpers paint
// there.
constexpr int kHalfWidth = 9;
constexpr int kHalfHeight = 4;
// The box is centred on the spot and includes both edges: 9 + 1 + 9 = 19 pixels wide and 4 + 1 + 4
// = 9 high.
constexpr int kBoxWidth = 2 * kHalfWidth + 1;
constexpr int kBoxHeight = 2 * kHalfHeight + 1;

using Figure = std::array<std::array<bool, kBoxWidth>, kBoxHeight>;

// The pixels a figure of that letter covers, drawn once by the shared piece
// helper on a console of its own.
const Figure& figureOf(char letter) {
  // A std::map keeps its elements in place when others are added, so the references handed out
  // stay valid.
  static std::map<char, Figure> figures;
  auto found = figures.find(letter);
  if (found != figures.end()) return found->second;
  TestConsole reference;
  reference.attachHere();
  setScreenMode(ScreenMode::Graphics);
  constexpr Spot kCentre{100, 100};
  drawPiece(kCentre.x, kCentre.y, 15, letter);
  Figure figure{};
  for (int dy = 0; dy < kBoxHeight; ++dy) {
    for (int dx = 0; dx < kBoxWidth; ++dx) {
      figure[dy][dx] =
          reference.pixel(kCentre.x - kHalfWidth + dx, kCentre.y - kHalfHeight + dy) == 15;
    }
  }
  // Detaches before the reference console goes out of scope. It leaves nothing attached, so
  // figureOf must not be called between another console's attachHere and its detaching.
  attachInProcess(nullptr);
  return figures.emplace(letter, figure).first->second;
}

std::string programPath(int player) {
  return std::string(PP_HOPPER_TEST_PROGRAMS_DIR) + "/hopper" + std::to_string(player);
}

}  // namespace

// GoogleTest takes only letters, digits and underscores here: "landing at home" becomes
// landing_at_home. The cast is needed because isalnum is undefined for negative char values.
std::string testName(const char* description) {
  std::string name = description;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

const std::vector<Tone> kWarningTones = {{1260, 1}, {1530, 1}, {1260, 1}, {1530, 1},
                                         {1260, 1}, {1530, 1}, {1260, 1}};
const Tone kPromptBeep = {850, 1};

HopperRun::HopperRun(int player, int dice, std::string chosen, bool sound_off) : player_(player) {
  GameRecord& game = tc_.record();
  // Four players whatever the test, so that pieces of each of them can be placed.
  game.playerCount = 4;
  game.currentPlayer = static_cast<std::int16_t>(player);
  game.diceValue = static_cast<std::int16_t>(dice);
  game.chosenPiece.assign(chosen);
  // The record holds true as -1 and false as 0.
  game.soundOff = static_cast<std::int16_t>(sound_off ? -1 : 0);
  // The main program's screen: graphics mode, the pieces drawn on black.
  tc_.attachHere();
  setScreenMode(ScreenMode::Graphics);
  attachInProcess(nullptr);
}

// Writes the record and draws the figure together, so the two agree. Nothing is erased: placing
// the same piece twice leaves its first figure on the screen, and of two pieces on one spot the
// later is drawn on top.
void HopperRun::place(const Piece& piece) {
  const int letter = piece.letter - 'A';
  tc_.record().piecePosition[pieceIndex(piece.player, letter)] =
      static_cast<std::int16_t>(piece.position);
  const Spot spot = pointOf(piece.player, letter, piece.position);
  tc_.attachHere();
  drawPiece(spot.x, spot.y, pointsOf(piece.player).colour, piece.letter);
  attachInProcess(nullptr);
}

void HopperRun::placeAll(const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) place(piece);
}

// Changes the record alone and draws nothing. The array counts from 0, so player 1 uses entry 0.
void HopperRun::setPiecesHome(int count) {
  tc_.record().piecesHome[player_ - 1] = static_cast<std::int16_t>(count);
}

TestConsole::State HopperRun::start() {
  tc_.startExecutable(programPath(player_));
  return tc_.runUntilIdle();
}

TestConsole::State HopperRun::press(const std::string& keys) {
  tc_.pressKeys(keys);
  return tc_.runUntilIdle();
}

TestConsole::State HopperRun::answer(const std::string& line) {
  tc_.typeLine(line);
  return tc_.runUntilIdle();
}

int HopperRun::position(int player, char letter) {
  return tc_.record().piecePosition[pieceIndex(player, letter - 'A')];
}

// Drops the start times, so a run can be compared with an expected sequence by pitch and length
// alone.
std::vector<Tone> HopperRun::tones() const {
  std::vector<Tone> tones;
  for (const ToneEvent& event : tc_.tones())
    tones.push_back({event.frequency_hz, event.duration_ticks});
  return tones;
}

bool HopperRun::showsPiece(const Piece& piece) const {
  return showsPieceAt(pointOf(piece.player, piece.letter - 'A', piece.position),
                      pointsOf(piece.player).colour, piece.letter);
}

// Compares the whole box, not just the figure: pixels the letter leaves free must be black, so
// remains of another figure or a wrong colour count as a mismatch.
bool HopperRun::showsPieceAt(Spot spot, int colour, char letter) const {
  const Figure& figure = figureOf(letter);
  for (int dy = 0; dy < kBoxHeight; ++dy) {
    for (int dx = 0; dx < kBoxWidth; ++dx) {
      const int expected = figure[dy][dx] ? colour : 0;
      if (tc_.pixel(spot.x - kHalfWidth + dx, spot.y - kHalfHeight + dy) != expected) return false;
    }
  }
  return true;
}

bool HopperRun::isBlankAt(Spot spot) const {
  for (int y = spot.y - kHalfHeight; y <= spot.y + kHalfHeight; ++y) {
    for (int x = spot.x - kHalfWidth; x <= spot.x + kHalfWidth; ++x) {
      if (tc_.pixel(x, y) != 0) return false;
    }
  }
  return true;
}

// Goes over the full 640 by 200 screen row by row, so the result is ordered from top to bottom and
// then from left to right.
std::vector<Spot> HopperRun::differencesFrom(const HopperRun& other) const {
  std::vector<Spot> differences;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (tc_.pixel(x, y) != other.tc_.pixel(x, y)) differences.push_back({x, y});
    }
  }
  return differences;
}

// The chain must match exactly: for player 2, HOPPER2 and then PAWNS. A program that ends with an
// error status or hands over to nothing does not pass.
bool HopperRun::handedBack() const {
  const std::vector<std::string> expected = {"HOPPER" + std::to_string(player_), "PAWNS"};
  return tc_.ended() && tc_.exitStatus() == 0 && tc_.chain() == expected;
}

void HopperRun::paintPanel(int colour) {
  tc_.attachHere();
  // The same corners as in panelIsAll, which counts both edges; a change to one belongs in the
  // other.
  fillBox(10, 98, 165, 186, colour);
  attachInProcess(nullptr);
}

bool HopperRun::panelIsAll(int colour) const {
  for (int y = 98; y <= 186; ++y) {
    for (int x = 10; x <= 165; ++x) {
      if (tc_.pixel(x, y) != colour) return false;
    }
  }
  return true;
}

std::string HopperRun::panelText(int row, int column, int length) const {
  return tc_.textAt(row, column, length);
}

int HopperRun::foregroundAt(int row, int column) const {
  return tc_.cell(row, column).foreground;
}

}  // namespace pp::test
