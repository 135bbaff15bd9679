// Soak: many complete games through the real programs, played by the
// scripted player with random styles, legal and illegal answers and stray
// keys, some seats taken by the computer. Prints its figures; fails when an
// invariant broke or a game crashed. Turns are those the scripted player
// answered: the people's.
//
//   soak [--games N] [--jobs J] [--seed S]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace {

struct Totals {
  long games = 0, turns = 0, hand_overs = 0, captures = 0, refusals = 0, passes = 0, no_moves = 0;
  long violations = 0, crashes = 0;
};

pp::PlayStyle randomStyle(std::mt19937_64& random) {
  pp::PlayStyle style;
  style.players = 2 + static_cast<int>(random() % 3);
  style.bad_answer_rate = std::uniform_real_distribution<double>(0, 0.15)(random);
  style.pass_rate = std::uniform_real_distribution<double>(0, 0.05)(random);
  style.stray_key_rate = std::uniform_real_distribution<double>(0, 0.2)(random);
  style.change_settings = random() % 4 == 0;
  // Now and then a seat is the computer's, strong or easy.
  for (int seat = 1; seat <= style.players; ++seat) {
    const auto draw = random() % 8;
    style.names.push_back(draw == 0 ? "CPU" : draw == 1 ? "cpueasy" : "Pl" + std::to_string(seat));
  }
  return style;
}

void playOne(std::uint64_t seed, Totals& totals, std::mutex& lock) {
  std::mt19937_64 random(seed);
  pp::TempFolder folder;
  pp::TestConsole console(seed);
  pp::ScriptedPlayer player(console, randomStyle(random), seed);
  console.start("PAWNS", folder.str());
  const bool ok = player.playToTheEnd();
  const pp::PlayCounts& c = player.counts();
  std::lock_guard<std::mutex> guard(lock);
  totals.games += c.games;
  totals.turns += c.turns;
  totals.hand_overs += c.hand_overs;
  totals.captures += c.captures;
  totals.refusals += c.refusals;
  totals.passes += c.passes;
  totals.no_moves += c.no_moves;
  totals.violations += static_cast<long>(c.violations.size());
  for (const std::string& v : c.violations) std::fprintf(stderr, "seed %lu: %s\n", seed, v.c_str());
  if (!ok && c.violations.empty()) {
    ++totals.crashes;
    std::fprintf(stderr, "seed %lu: %s\n", seed, player.failure().c_str());
  }
}

long option(int argc, char** argv, const char* name, long fallback) {
  for (int k = 1; k + 1 < argc; ++k)
    if (std::strcmp(argv[k], name) == 0) return std::strtol(argv[k + 1], nullptr, 10);
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  // The games keep their settings in a scratch home, not in the real one.
  const pp::ScratchHome home;
  const long games = option(argc, argv, "--games", 1000);
  const long jobs = option(argc, argv, "--jobs", std::max(1u, std::thread::hardware_concurrency()));
  const auto first_seed = static_cast<std::uint64_t>(option(argc, argv, "--seed", 1));
  Totals totals;
  std::mutex lock;
  std::atomic<long> next{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (long j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (long k = next++; k < games; k = next++)
        playOne(first_seed + static_cast<std::uint64_t>(k), totals, lock);
    });
  for (std::thread& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %ld games started, %ld jobs, seeds %lu to %lu\n", games, jobs, first_seed,
              first_seed + static_cast<std::uint64_t>(games) - 1);
  std::printf("  games won        %ld\n  turns            %ld\n  hand-overs       %ld\n",
              totals.games, totals.turns, totals.hand_overs);
  std::printf("  captures         %ld\n  refusals         %ld\n  passes           %ld\n",
              totals.captures, totals.refusals, totals.passes);
  std::printf(
      "  no-move turns    %ld\n  violations       %ld (must be 0)\n  crashes          %ld (must be "
      "0)\n",
      totals.no_moves, totals.violations, totals.crashes);
  std::printf("  time             %.1f s, %.0f turns per second\n", seconds,
              totals.turns / seconds);
  return totals.violations == 0 && totals.crashes == 0 && totals.games == games ? 0 : 1;
}
