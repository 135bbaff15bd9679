// The hand-over as the player gets it: the shipped `pawns` and `hopper1` on a
// test-console segment, against a bare fork and exec of a trivial program
// measured in the same run.
//
// Each round sets up a turn of player 1 with piece A on the ring and starts
// the real `pawns`; the dice are shaken and "A" typed. Then, with every
// program held at its start:
//   hand-over   from the Enter that chooses the piece until hopper1 starts
//               (pawns takes the key, clears its panel, execs hopper1, which
//               loads and attaches to the console);
//   hand-back   from hopper1's start until pawns starts again (the move drawn
//               in virtual time, the exec of pawns and its loading);
//   round trip  from the Enter until pawns waits for the next player's key.
// Also each executable alone, fork and exec until it starts, as the chain's
// first program is started.
//
//   bench_handover [FOLDER]   (default: the build's programs)
// FOLDER holds pawns; hopper1 is beside it or where an installation puts it
// (../libexec/pawns-parade, or ../lib/games/pawns-parade as the package
// does), so an unpacked package's usr/games is measured as installed. The
// figures name the programs' files and how they link the C++ library.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "linked_libraries.h"
#include "support/scratch_home.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"
#include "turn_setup.h"

namespace {

using bench::Clock;
using bench::expect;
using bench::median;
using bench::microsSince;
using bench::State;
constexpr int kRounds = 200;
constexpr double kTargetRatio = 2.0;

struct Round {
  double hand_over_us;
  double hand_back_us;
  double round_trip_us;
};

Round chainRound(const std::string& programs, const std::string& folder, std::uint64_t seed) {
  pp::TestConsole console(seed);
  bench::readyToChoose(console, programs + "/pawns", folder);
  console.holdAtEachStart(true);

  const Clock::time_point enter = Clock::now();
  console.pressEnter();
  expect(console.runUntilIdle(), State::ProgramStarted, "at hopper1's start");
  const double hand_over_us = microsSince(enter);
  if (console.running() != "HOPPER1") throw std::runtime_error("pawns did not hand over");
  const Clock::time_point moved = Clock::now();
  expect(console.runUntilIdle(), State::ProgramStarted, "at pawns' return");
  const double hand_back_us = microsSince(moved);
  if (console.running() != "PAWNS") throw std::runtime_error("hopper1 did not hand back");
  expect(console.runUntilIdle(), State::WaitingForKey, "at the next turn");
  return {hand_over_us, hand_back_us, microsSince(enter)};
}

// Fork and exec of the program until it starts on the console.
double startUp(const std::string& path) {
  pp::TestConsole console;
  console.holdAtEachStart(true);
  const Clock::time_point start = Clock::now();
  console.startExecutable(path);
  expect(console.runUntilIdle(), State::ProgramStarted, "at the start");
  return microsSince(start);
}

double bareForkExec() {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("/bin/true failed");
  return microsSince(start);
}

// The hopper1 that pawns in `folder` hands over to.
std::string hopperBeside(const std::string& folder) {
  for (const char* place : {"", "/../libexec/pawns-parade", "/../lib/games/pawns-parade"}) {
    const std::string path = folder + place + "/hopper1";
    if (std::filesystem::exists(path)) return std::filesystem::canonical(path).string();
  }
  throw std::runtime_error("no hopper1 beside " + folder + "/pawns");
}

void describeBuild(const std::string& pawns, const std::string& hopper) {
  for (const std::string& program : {pawns, hopper})
    std::printf("measured: %s (%s)\n", program.c_str(), bench::cxxLibraryLink(program).c_str());
}

void report(const char* what, double us, double bare_us) {
  std::printf("%-44s median %6.0f us  ratio %.2f\n", what, us, us / bare_us);
}

}  // namespace

int main(int argc, char** argv) {
  // The games keep their settings in a scratch home, not in the real one.
  const pp::ScratchHome home;
  try {
    const std::string programs = argc > 1 ? argv[1] : pp::builtProgramsDir();
    const std::string hopper = hopperBeside(programs);
    pp::TempFolder folder;  // the game's SPEED.DAT
    std::vector<double> hand_over, hand_back, round_trip, pawns_start, hopper_start, bare;
    for (int round = 0; round < kRounds; ++round) {
      const Round chain = chainRound(programs, folder.str(), round + 1);
      hand_over.push_back(chain.hand_over_us);
      hand_back.push_back(chain.hand_back_us);
      round_trip.push_back(chain.round_trip_us);
      pawns_start.push_back(startUp(programs + "/pawns"));
      hopper_start.push_back(startUp(hopper));
      bare.push_back(bareForkExec());
    }
    const double bare_us = median(bare);
    describeBuild(std::filesystem::canonical(programs + "/pawns").string(), hopper);
    std::printf("%d rounds\n", kRounds);
    std::printf("%-44s median %6.0f us\n", "bare fork + exec + wait of /bin/true", bare_us);
    report("hand-over pawns -> hopper1 (key to start)", median(hand_over), bare_us);
    report("hand-back hopper1 -> pawns (with the move)", median(hand_back), bare_us);
    report("round trip (key to pawns' next wait)", median(round_trip), bare_us);
    report("pawns started alone (fork + exec)", median(pawns_start), bare_us);
    report("hopper1 started alone (fork + exec)", median(hopper_start), bare_us);
    const bool met =
        median(hand_over) <= kTargetRatio * bare_us && median(hand_back) <= kTargetRatio * bare_us;
    std::printf("target: each hand-over within %.1fx of the bare exec: %s\n", kTargetRatio,
                met ? "MET" : "MISSED");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_handover: %s\n", error.what());
    return 2;
  }
}
