// What the hand-over benchmarks share: timing, and a turn set up so that the
// next Enter hands over from pawns to hopper1 and back.
#pragma once

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/record_codes.h"
#include "testing/test_console.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using State = pp::TestConsole::State;

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

inline void expect(State got, State wanted, const char* where) {
  if (got != wanted) throw std::runtime_error(std::string("unexpected state ") + where);
}

// Two players between turns, as a move program leaves the record; player 1
// is next, with piece A out on the ring so that every throw moves it.
inline void setUpTurn(pp::GameRecord& game) {
  game = pp::GameRecord{};
  game.playerCount = 2;
  game.playerName[0].assign("Ann");
  game.playerName[1].assign("Bob");
  game.turnIndex = 0;
  game.currentPlayer = 2;
  game.returnFlag = pp::kMoveReturned;
  game.piecePosition[pp::pieceIndex(1, 0)] = pp::kEntrySquare + 5;
}

// `pawns` started on that turn, the dice shaken and "A" typed: the next
// Enter chooses the piece.
inline void readyToChoose(pp::TestConsole& console, const std::string& pawns,
                          const std::string& folder) {
  setUpTurn(console.record());
  console.startExecutable(pawns, folder);
  expect(console.runUntilIdle(), State::WaitingForKey, "before the shake");
  console.pressKeys(" ");
  expect(console.runUntilIdle(), State::WaitingForKey, "before the piece choice");
  console.pressKeys("A");
  expect(console.runUntilIdle(), State::WaitingForKey, "after the letter");
}

}  // namespace bench
