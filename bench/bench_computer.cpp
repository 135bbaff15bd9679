// The computer players' strength and speed: whole games played in-process
// with the move rules the move programs keep, the computer's choice exactly
// as the main program asks for it. Prints win rates with 95% confidence
// intervals and the time of one decision, each with its target.
//
//   bench_computer [--scale F] [--jobs J] [--seed S]
//
// --scale multiplies the number of games (1 gives the targets' counts).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "computer/strategy.h"
#include "shared/move_rules.h"

namespace {

using namespace pp;
using rules::Board;

enum class Kind { Strong, Easy, Random, Greedy };

struct Seat {
  Kind kind;
};

int randomChoice(const Board& board, int player, int dice, std::mt19937_64& random) {
  int letters[4];
  const int count = rules::movablePieces(board, player, dice, letters);
  if (count == 0) return computer::kPass;
  return letters[std::uniform_int_distribution<int>(0, count - 1)(random)];
}

// A capture first, else a piece into home, else the piece furthest along.
int greedyChoice(const Board& board, int player, int dice) {
  int letters[4];
  const int count = rules::movablePieces(board, player, dice, letters);
  if (count == 0) return computer::kPass;
  int best = letters[0], best_rank = -1;
  for (int k = 0; k < count; ++k) {
    const int from = board.position[pieceIndex(player, letters[k])];
    const int to = from + dice;
    int rank = from;
    if (to > kEntryAfterLap) rank = 1000;
    if (rules::findCapture(board, player, to)) rank = 2000;
    if (rank > best_rank) {
      best_rank = rank;
      best = letters[k];
    }
  }
  return best;
}

struct Timing {
  std::vector<double> micros;
};

int choose(Kind kind, const Board& board, int player, int count, int dice, std::mt19937_64& random,
           Timing* timing) {
  switch (kind) {
    case Kind::Random:
      return randomChoice(board, player, dice, random);
    case Kind::Greedy:
      return greedyChoice(board, player, dice);
    case Kind::Strong:
    case Kind::Easy: {
      const computer::Turn turn{board, player, count, dice};
      const double chance = std::uniform_real_distribution<double>(0, 1)(random);
      const auto seat =
          kind == Kind::Strong ? computer::Seat::Computer : computer::Seat::EasyComputer;
      if (!timing) return computer::choosePiece(turn, seat, chance);
      // The fastest of three runs of the same decision: the time the choice
      // costs, not that of the system taking the processor away meanwhile.
      int letter = computer::kPass;
      double fastest = 1e30;
      for (int run = 0; run < 3; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        letter = computer::choosePiece(turn, seat, chance);
        const auto end = std::chrono::steady_clock::now();
        fastest = std::min(fastest, std::chrono::duration<double, std::micro>(end - begin).count());
      }
      timing->micros.push_back(fastest);
      return letter;
    }
  }
  return computer::kPass;
}

constexpr int kTurnLimit = 20000;

// The winner's seat (1 to seats.size()), 0 for a game that never ended.
int playGame(const std::vector<Kind>& seats, std::uint64_t seed, Timing* timing) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> die(1, 6);
  Board board;
  const int count = static_cast<int>(seats.size());
  for (int turn = 0; turn < kTurnLimit; ++turn) {
    const int player = turn % count + 1;
    const int dice = die(random) + die(random);
    if (!rules::moveAvailable(board, player, dice)) continue;
    const int letter = choose(seats[player - 1], board, player, count, dice, random,
                              seats[player - 1] == Kind::Strong ? timing : nullptr);
    if (letter == computer::kPass) continue;
    if (rules::refused(board, player, letter, dice)) {
      std::fprintf(stderr, "a refused piece was chosen (seed %llu)\n",
                   static_cast<unsigned long long>(seed));
      std::exit(1);
    }
    rules::makeMove(board, player, letter, dice);
    if (board.winner_code != 0) return player;
  }
  return 0;
}

struct Result {
  long games = 0;
  long wins = 0;
  long unfinished = 0;
};

// The seat of the measured player moves round the table from game to game.
Result playMatch(Kind measured, Kind others, int count, long games, std::uint64_t seed, int jobs) {
  std::atomic<long> next{0}, wins{0}, unfinished{0};
  auto work = [&] {
    for (long g = next++; g < games; g = next++) {
      std::vector<Kind> seats(count, others);
      const int seat = static_cast<int>(g % count) + 1;
      seats[seat - 1] = measured;
      const int winner = playGame(seats, seed * 1000003 + g, nullptr);
      if (winner == seat) ++wins;
      if (winner == 0) ++unfinished;
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return {games, wins.load(), unfinished.load()};
}

// Wilson score interval at 95%.
void printRate(const char* what, const Result& r, double goal, const char* target) {
  const double z = 1.96, n = static_cast<double>(r.games), p = r.wins / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  std::printf("%-44s %5.1f %% wins  (95%% CI %5.1f to %5.1f %%, %ld games%s)  target %s%s\n", what,
              100 * p, 100 * (centre - half), 100 * (centre + half), r.games,
              r.unfinished ? ", some unfinished" : "", target,
              goal > 0 ? (p >= goal ? "  met" : "  NOT MET") : "");
}

long option(int argc, char** argv, const char* name, long fallback) {
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], name) == 0) return std::atol(argv[k + 1]);
  return fallback;
}

double scaleOption(int argc, char** argv) {
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], "--scale") == 0) return std::atof(argv[k + 1]);
  return 1.0;
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = scaleOption(argc, argv);
  const int jobs = static_cast<int>(
      option(argc, argv, "--jobs", std::max(1u, std::thread::hardware_concurrency())));
  const auto seed = static_cast<std::uint64_t>(option(argc, argv, "--seed", 1));
  auto games = [scale](long n) { return std::max(1L, static_cast<long>(n * scale)); };

  printRate("strong against three random, 4 players",
            playMatch(Kind::Strong, Kind::Random, 4, games(2000), seed, jobs), 0.60, ">= 60 %");
  printRate("strong against greedy, 2 players",
            playMatch(Kind::Strong, Kind::Greedy, 2, games(4000), seed, jobs), 0.55, ">= 55 %");
  printRate("easy against random, 2 players",
            playMatch(Kind::Easy, Kind::Random, 2, games(4000), seed, jobs), 0, "close to 50 %");
  printRate("easy against three random, 4 players",
            playMatch(Kind::Easy, Kind::Random, 4, games(2000), seed, jobs), 0, "close to 25 %");

  // One thread alone, so the times are not those of a crowded machine.
  Timing timing;
  for (int g = 0; g < games(100); ++g) {
    std::vector<Kind> seats(4, Kind::Random);
    seats[g % 4] = Kind::Strong;
    playGame(seats, seed * 7919 + g, &timing);
  }
  std::sort(timing.micros.begin(), timing.micros.end());
  const double median = timing.micros[timing.micros.size() / 2];
  const double worst = timing.micros.back();
  std::printf(
      "strong decision, 4 players (%zu decisions, each the fastest of 3 runs)  median %.0f us, "
      "worst %.0f us  target under 5000 us%s\n",
      timing.micros.size(), median, worst, worst < 5000 ? "  met" : "  NOT MET");
  return 0;
}
