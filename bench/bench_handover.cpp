// One hand-over between two programs of the chain against a bare fork and
// exec of a trivial program, measured in the same run.
//
// The test program "pawns" hands over to "hopper1", which hands back; the
// second "pawns" waits for a key. The same program started with the return
// already recorded waits at once. The difference of the two, halved, is one
// hand-over (the exec of the sibling and its start-up).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "console/test_console.h"
#include "support/scratch_home.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200;
constexpr double kTargetRatio = 2.0;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// From the start of the test "pawns" until it waits for its key; then ends it.
double runUntilWaiting(pp::TestConsole& console, bool returned) {
  console.record() = pp::GameRecord{};
  if (returned) console.record().returnFlag = -1;
  const Clock::time_point start = Clock::now();
  console.startExecutable(PP_TEST_PROGRAMS_DIR "/pawns");
  if (console.runUntilIdle() != pp::TestConsole::State::WaitingForKey)
    throw std::runtime_error("the test program ended before waiting for its key");
  const double elapsed_us = microsSince(start);
  console.pressKeys(" ");
  console.runUntilIdle();
  if (console.exitStatus() != 0) throw std::runtime_error("the test program failed");
  return elapsed_us;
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

}  // namespace

int main() {
  // The games keep their settings in a scratch home, not in the real one.
  const pp::ScratchHome home;
  try {
    pp::TestConsole console;
    std::vector<double> hand_over_us, bare_us;
    for (int round = 0; round < kRounds; ++round) {
      const double with_two = runUntilWaiting(console, false);
      const double with_none = runUntilWaiting(console, true);
      hand_over_us.push_back((with_two - with_none) / 2);
      bare_us.push_back(bareForkExec());
    }
    const double hand_over = median(hand_over_us), bare = median(bare_us);
    std::printf("hand-over (exec of the next program and its start-up): median %.0f us\n",
                hand_over);
    std::printf("bare fork + exec + wait of /bin/true:                   median %.0f us\n", bare);
    std::printf("ratio %.2f (target: within %.1fx of the bare exec) %s\n", hand_over / bare,
                kTargetRatio, hand_over <= kTargetRatio * bare ? "MET" : "MISSED");
    return hand_over <= kTargetRatio * bare ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_handover: %s\n", error.what());
    return 2;
  }
}
