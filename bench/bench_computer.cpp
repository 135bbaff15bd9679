// The computer players' strength and speed: whole games played in-process
// with the move rules the move programs keep, the computer's choice exactly
// as the main program asks for it. Plays the strong and the easy computer
// against a set of simple players, and those players against one another,
// and prints each win rate with its games, seeds and 95% interval, its
// target, and the time of one strong decision.
//
//   bench_computer [--games N] [--jobs J] [--seed S]
//
// Game g of every match plays the seed S + g (S is 1 unless told), so the
// same seeds are measured in every match.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "computer/strategy.h"
#include "shared/move_rules.h"

namespace {

using namespace pp;
using rules::Board;

enum class Kind { Strong, Easy, Random, Greedy, Runner, Spreader };

const char* nameOf(Kind kind) {
  constexpr const char* kNames[] = {"strong", "easy", "random", "greedy", "runner", "spreader"};
  return kNames[static_cast<int>(kind)];
}

int positionOf(const Board& board, int player, int letter) {
  return board.position[pieceIndex(player, letter)];
}

int randomChoice(const int (&letters)[4], int count, std::mt19937_64& random) {
  return letters[std::uniform_int_distribution<int>(0, count - 1)(random)];
}

// A capture first, else a piece into home, else the piece furthest along.
int greedyChoice(const Board& board, int player, int dice, const int (&letters)[4], int count) {
  int best = letters[0], best_rank = -1;
  for (int k = 0; k < count; ++k) {
    const int from = positionOf(board, player, letters[k]);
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

// The piece furthest along (`sign` 1) or furthest behind (-1).
int extremeChoice(const Board& board, int player, const int (&letters)[4], int count, int sign) {
  int best = letters[0];
  for (int k = 1; k < count; ++k) {
    if (sign * positionOf(board, player, letters[k]) > sign * positionOf(board, player, best))
      best = letters[k];
  }
  return best;
}

struct Timing {
  std::vector<double> micros;
};

int computerChoice(Kind kind, const Board& board, int player, int player_count, int dice,
                   std::mt19937_64& random, Timing* timing) {
  const computer::Turn turn{board, player, player_count, dice};
  const double chance = std::uniform_real_distribution<double>(0, 1)(random);
  const auto seat = kind == Kind::Strong ? computer::Seat::Computer : computer::Seat::EasyComputer;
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

int choose(Kind kind, const Board& board, int player, int player_count, int dice,
           std::mt19937_64& random, Timing* timing) {
  if (kind == Kind::Strong || kind == Kind::Easy)
    return computerChoice(kind, board, player, player_count, dice, random, timing);
  int letters[4];
  const int count = rules::movablePieces(board, player, dice, letters);
  if (count == 0) return computer::kPass;
  switch (kind) {
    case Kind::Random:
      return randomChoice(letters, count, random);
    case Kind::Greedy:
      return greedyChoice(board, player, dice, letters, count);
    case Kind::Runner:
      return extremeChoice(board, player, letters, count, 1);
    default:
      return extremeChoice(board, player, letters, count, -1);
  }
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
    const Kind kind = seats[player - 1];
    const int letter =
        choose(kind, board, player, count, dice, random, kind == Kind::Strong ? timing : nullptr);
    if (letter == computer::kPass) continue;
    if (rules::refused(board, player, letter, dice)) {
      std::fprintf(stderr, "%s chose a refused piece (seed %llu)\n", nameOf(kind),
                   static_cast<unsigned long long>(seed));
      std::exit(1);
    }
    rules::makeMove(board, player, letter, dice);
    if (board.winner_code != 0) return player;
  }
  return 0;
}

// A match with no goal is there to be read against the others.
struct Match {
  Kind measured;
  Kind others;
  int players;
  bool above_even = false;             // the whole interval above an even share
  double at_least = 0;                 // the rate at least this, when above 0
  double band_low = 0, band_high = 0;  // the rate within, when band_high is above 0
};

struct Result {
  long games = 0;
  long wins = 0;
  long unfinished = 0;
};

// The seat of the measured player moves round the table from game to game.
Result playMatch(const Match& match, long games, std::uint64_t first_seed, int jobs) {
  std::atomic<long> next{0}, wins{0}, unfinished{0};
  auto work = [&] {
    for (long g = next++; g < games; g = next++) {
      std::vector<Kind> seats(match.players, match.others);
      const int seat = static_cast<int>(g % match.players) + 1;
      seats[seat - 1] = match.measured;
      const int winner = playGame(seats, first_seed + g, nullptr);
      if (winner == seat) ++wins;
      if (winner == 0) ++unfinished;
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(jobs);
  for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return {games, wins.load(), unfinished.load()};
}

struct Interval {
  double low, high;
};

// Wilson score interval at 95%.
Interval wilson(const Result& r) {
  const double z = 1.96, n = static_cast<double>(r.games), p = r.wins / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {centre - half, centre + half};
}

bool hasGoal(const Match& m) {
  return m.above_even || m.at_least > 0 || m.band_high > 0;
}

std::string targetText(const Match& m) {
  std::string text;
  char part[48];
  auto add = [&text](const char* piece) {
    text += (text.empty() ? "target " : " and ") + std::string(piece);
  };
  if (m.above_even) {
    std::snprintf(part, sizeof part, "above %.1f %%", 100.0 / m.players);
    add(part);
  }
  if (m.at_least > 0) {
    std::snprintf(part, sizeof part, ">= %.0f %%", 100 * m.at_least);
    add(part);
  }
  if (m.band_high > 0) {
    std::snprintf(part, sizeof part, "%.0f to %.0f %%", 100 * m.band_low, 100 * m.band_high);
    add(part);
  }
  return text;
}

// "Above even" asks the whole interval to be above an even share; the other
// goals are on the measured rate.
bool met(const Match& m, const Result& r) {
  const double p = static_cast<double>(r.wins) / r.games;
  if (r.unfinished != 0) return false;
  if (m.above_even && wilson(r).low <= 1.0 / m.players) return false;
  if (m.at_least > 0 && p < m.at_least) return false;
  if (m.band_high > 0 && (p < m.band_low || p > m.band_high)) return false;
  return true;
}

std::string matchName(const Match& m) {
  const char* count[] = {"", "one", "two", "three"};
  return std::string(nameOf(m.measured)) + " against " + count[m.players - 1] + " " +
         nameOf(m.others) + ", " + std::to_string(m.players) + " players";
}

// Prints one figure; gives whether its target is met.
bool printMatch(const Match& m, const Result& r, std::uint64_t first_seed) {
  const Interval ci = wilson(r);
  const bool ok = met(m, r);
  const std::string target = targetText(m);
  std::printf(
      "%-40s %5.1f %%  (95%% CI %5.1f to %5.1f %%; %ld games, seeds %llu to %llu%s)%s%s%s\n",
      matchName(m).c_str(), 100.0 * r.wins / r.games, 100 * ci.low, 100 * ci.high, r.games,
      static_cast<unsigned long long>(first_seed),
      static_cast<unsigned long long>(first_seed + r.games - 1),
      r.unfinished ? ", some unfinished" : "", target.empty() ? "" : "  ", target.c_str(),
      !hasGoal(m) ? "" : (ok ? "  met" : "  NOT MET"));
  std::fflush(stdout);
  return ok;
}

constexpr Kind kSimple[] = {Kind::Random, Kind::Greedy, Kind::Runner, Kind::Spreader, Kind::Easy};

// Every strong figure is above an even share; three have goals of their own.
std::vector<Match> strongMatches() {
  std::vector<Match> matches;
  for (int players = 2; players <= 4; ++players) {
    for (Kind others : kSimple) {
      Match m{Kind::Strong, others, players, true};
      if (players == 4 && others == Kind::Random) m.at_least = 0.76;
      if (players == 4 && others == Kind::Greedy) m.at_least = 0.30;
      if (players == 2 && others == Kind::Greedy) m.at_least = 0.72;
      matches.push_back(m);
    }
  }
  Match easy{Kind::Easy, Kind::Random, 2};
  easy.band_low = 0.45;
  easy.band_high = 0.60;
  matches.push_back(easy);
  return matches;
}

// The simple players against one another, so the strong player's figures
// can be read against what a one-line rule already scores.
std::vector<Match> baselineMatches() {
  std::vector<Match> matches;
  for (int players = 2; players <= 4; ++players) {
    for (Kind measured : kSimple) {
      for (Kind others : kSimple) {
        if (others == measured) continue;
        if (measured == Kind::Easy && others == Kind::Random && players == 2) continue;
        matches.push_back({measured, others, players});
      }
    }
  }
  return matches;
}

// One thread alone, so the times are not those of a crowded machine: games
// of 2, 3 and 4 players against random and greedy players.
bool printDecisionTime(long games, std::uint64_t first_seed) {
  Timing timing;
  for (long g = 0; g < games; ++g) {
    const int players = 2 + static_cast<int>(g % 3);
    std::vector<Kind> seats(players, g % 2 == 0 ? Kind::Random : Kind::Greedy);
    seats[(g / 3) % players] = Kind::Strong;
    playGame(seats, first_seed + g, &timing);
  }
  std::sort(timing.micros.begin(), timing.micros.end());
  const double median = timing.micros[timing.micros.size() / 2];
  const double worst = timing.micros.back();
  const bool ok = worst < 5000;
  std::printf(
      "strong decision, 2 to 4 players (%zu decisions of %ld games, each the fastest of 3 runs): "
      "median %.1f us, worst %.1f us  target under 5000 us%s\n",
      timing.micros.size(), games, median, worst, ok ? "  met" : "  NOT MET");
  return ok;
}

long option(int argc, char** argv, const char* name, long fallback) {
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], name) == 0) return std::atol(argv[k + 1]);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const long games = std::max(1L, option(argc, argv, "--games", 8000));
  const int jobs = static_cast<int>(std::max(
      1L, option(argc, argv, "--jobs", std::max(1u, std::thread::hardware_concurrency()))));
  const auto first_seed = static_cast<std::uint64_t>(option(argc, argv, "--seed", 1));

  std::printf("The measured player's seat goes round the table from game to game.\n\n");
  bool all_met = true;
  for (const Match& m : strongMatches())
    all_met = printMatch(m, playMatch(m, games, first_seed, jobs), first_seed) && all_met;
  std::printf("\nThe simple players against one another:\n");
  for (const Match& m : baselineMatches())
    printMatch(m, playMatch(m, games, first_seed, jobs), first_seed);
  std::printf("\n");
  all_met = printDecisionTime(std::max(3L, games / 40), first_seed) && all_met;
  std::printf("\n%s\n", all_met ? "MET: every target above is met" : "NOT MET");
  return 0;
}
