// The snapshot the console keeps of a game in progress: its size, how long it
// takes to copy, to encode and to write (temporary file, fsync, rename, fsync
// of the folder), and what keeping it adds to a hand-over of the shipped
// programs.
//
// The snapshot is of a real game: the scripted player plays the shipped
// programs to a turn box after some moves, so the board is on screen.
// The hand-over round trip: pawns on a turn of player 1 with piece A on the
// ring; from the Enter that chooses the piece until pawns waits for the next
// player's key (pawns -> hopper1 -> pawns), with the console's snapshot
// watch holding each program at its start and the keeper writing in its own
// thread, as in the window, against the same round trip with none.
//
//   bench_snapshot [STATE_FOLDER]   (default: a scratch folder in the current
//                                    folder, on the disk a home folder is on)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "keeping/watch.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "testing/test_console.h"
#include "turn_setup.h"

namespace {

using bench::Clock;
using bench::expect;
using bench::median;
using bench::microsSince;
using bench::State;
constexpr int kRounds = 200;
constexpr double kTargetAdded_us = 2000;

pp::Snapshot boardInPlay(const std::string& folder) {
  pp::TestConsole console(5);
  pp::ScriptedPlayer player(console, pp::PlayStyle{}, 5);
  console.start("PAWNS", folder);
  if (!player.playUntil(pp::Prompt::TurnBox, 20)) throw std::runtime_error(player.failure());
  return console.takeSnapshot();
}

template <typename Step>
double medianOf(int rounds, Step step) {
  std::vector<double> times;
  for (int k = 0; k < rounds; ++k) {
    const Clock::time_point start = Clock::now();
    step();
    times.push_back(microsSince(start));
  }
  return median(times);
}

double roundTrip(const std::string& folder, pp::SnapshotKeeper* keeper, std::uint64_t seed) {
  pp::TestConsole console(seed);
  std::optional<pp::SnapshotWatch> watch;
  if (keeper != nullptr) watch.emplace(console.segment(), *keeper);
  bench::readyToChoose(console, pp::builtProgramsDir() + "/pawns", folder);
  const std::uint32_t starts = console.segment().chain_length.load();
  const Clock::time_point enter = Clock::now();
  console.pressEnter();
  expect(console.runUntilIdle(), State::WaitingForKey, "at the next turn");
  const double elapsed_us = microsSince(enter);
  if (console.segment().chain_length.load() != starts + 2)
    throw std::runtime_error("no hand-over and back");
  if (keeper != nullptr) keeper->flush();
  return elapsed_us;
}

}  // namespace

int main(int argc, char** argv) {
  // The games keep their settings in a scratch home, not in the real one.
  const pp::ScratchHome home;
  try {
    pp::TempFolder game_folder;  // SPEED.DAT
    const std::string state =
        argc > 1 ? argv[1] : "bench-snapshot-state-" + std::to_string(getpid());
    pp::SnapshotStore store(state);
    std::string why;
    if (!store.lock(&why)) throw std::runtime_error(why);

    const pp::Snapshot snapshot = boardInPlay(game_folder.str());
    pp::TestConsole console;
    pp::restoreSnapshot(console.segment(), snapshot);
    const double take_us =
        medianOf(1000, [&] { (void)pp::takeSnapshot(console.segment(), snapshot.program); });
    std::size_t size = 0;
    const double encode_us = medianOf(1000, [&] { size = pp::encodeSnapshot(snapshot).size(); });
    const double write_us = medianOf(kRounds, [&] {
      if (!store.write(snapshot, &why)) throw std::runtime_error(why);
    });

    std::vector<double> with, without;
    {
      pp::SnapshotKeeper keeper(store);
      for (int round = 0; round < kRounds; ++round) {
        without.push_back(roundTrip(game_folder.str(), nullptr, round + 1));
        with.push_back(roundTrip(game_folder.str(), &keeper, round + 1));
      }
    }
    const bool kept = store.load().snapshot.has_value();
    store.remove();
    if (argc <= 1) std::filesystem::remove_all(state);

    std::printf("snapshot of a board in play (%s): %zu bytes\n", snapshot.program.c_str(), size);
    std::printf("%-52s median %7.1f us\n", "copy from the console (while the program waits)",
                take_us);
    std::printf("%-52s median %7.1f us\n", "encode with its check sum", encode_us);
    std::printf("%-52s median %7.1f us\n", "write: temporary file, fsync, rename, fsync folder",
                write_us);
    std::printf("%-52s median %7.0f us\n", "hand-over and back, no snapshot", median(without));
    std::printf("%-52s median %7.0f us  ratio %.2f\n", "hand-over and back, snapshots kept",
                median(with), median(with) / median(without));
    const bool met = kept && median(with) - median(without) <= kTargetAdded_us;
    std::printf("target: keeping snapshots adds under %.0f ms to a hand-over and back: %s\n",
                kTargetAdded_us / 1000, met ? "met" : "NOT met");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_snapshot: %s\n", error.what());
    return 1;
  }
}
