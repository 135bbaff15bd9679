// The keys a computer player presses at each prompt of its turn.
#include "pawns/computer_turn.h"

#include <string>

#include "computer/strategy.h"
#include "runtime/runtime.h"
#include "shared/piece.h"

namespace pp {
namespace {

// Long enough for the people at the table to follow every step.
constexpr int kComputerPause_ms = 700;

}  // namespace

computer::Seat seatOf(int player) {
  if (player < 1 || player > 4) return computer::Seat::Person;
  return computer::seatOf(record().playerName[player - 1].str());
}

computer::Seat currentSeat() {
  return seatOf(record().currentPlayer);
}

void dropKeysOfTheLastTurn(computer::Seat previous, computer::Seat seat) {
  if (seat == computer::Seat::Person || previous != computer::Seat::Person) dropQueuedKeys();
}

bool escapeAtComputerTurnBox() {
  return waitKeyAmong("\x1b", kComputerPause_ms) == "\x1b";
}

void pressKeyForComputer() {
  standInKeys(" ", kComputerPause_ms);
}

void typeComputerChoice(computer::Seat seat) {
  // Only the easy player draws, so a strong one leaves the dice as they are.
  const double chance = seat == computer::Seat::EasyComputer ? randomFraction() : 0.0;
  const int letter = computer::choosePiece(computer::turnOf(record()), seat, chance);
  const char key = letter == computer::kPass ? 'P' : letterOf(letter);
  standInKeys(std::string(1, key) + "\r", kComputerPause_ms);
}

}  // namespace pp
