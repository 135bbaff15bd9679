// Closing the game from outside at the title: SIGTERM to the console host
// (as a desktop or `kill` sends it), and SIGINT and SIGHUP to the whole
// process group (Ctrl+C in the terminal, the terminal closed), from the
// signal until the host has ended; in an Xvfb of its own with SDL's dummy
// audio driver, each way several times. A line is MET when its worst is
// under the target.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window_session.h"

namespace {

constexpr int kRuns = 10;
constexpr double kTarget_ms = 100;
// Long enough for the title to wait for its key.
constexpr int kAtTitle_ms = 1500;

struct Way {
  const char* what;
  int signal;
  bool whole_group;
};

constexpr Way kWays[] = {
    {"SIGTERM to the host", SIGTERM, false},
    {"SIGINT to the group (Ctrl+C)", SIGINT, true},
    {"SIGHUP to the group (terminal closed)", SIGHUP, true},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string game_path = bench::gameToMeasure(argc, argv);
  try {
    bench::XServer server({1280, 960});
    bool met = true;
    std::printf(
        "closing at the title, %d times each way, from the signal until the game has ended:\n",
        kRuns);
    for (const Way& way : kWays) {
      std::vector<double> took_ms;
      for (int run = 0; run < kRuns; ++run) {
        bench::GameWindow game(server, game_path, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(kAtTitle_ms));
        took_ms.push_back(game.closeBy(way.signal, way.whole_group));
      }
      std::sort(took_ms.begin(), took_ms.end());
      const bool way_met = took_ms.back() < kTarget_ms;
      met = met && way_met;
      std::printf("  %-38s median %.1f ms, worst %.1f ms (target: under %.0f ms) %s\n", way.what,
                  took_ms[took_ms.size() / 2], took_ms.back(), kTarget_ms,
                  way_met ? "MET" : "MISSED");
    }
    std::printf("%s\n", met ? "MET: every target above is met" : "MISSED: not every target is met");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_close: %s\n", error.what());
    return 2;
  }
}
