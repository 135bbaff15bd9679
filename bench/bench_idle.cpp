// The idle game: CPU of the console host, its program and the X server, and
// the host's wake-ups, while the program waits for a key on the blinking
// title and on the board with the main menu; each screen size in an Xvfb of
// its own, in a window filling the screen, without a graphics card and with SDL's dummy audio
// driver. A wake-up is a voluntary context switch of any of the host's
// threads. A line is MET only when both its targets are.
#include <cstdio>

#include "window_session.h"

namespace {

constexpr int kWait_s = 5;
constexpr double kTarget_percent = 1.0;
constexpr double kBlinkPhase_s = 0.267;
// SDL's X11 code wakes the host up to twice per blink phase: the timed
// wake-up that draws the phase, and the wait for the X server's reply to its
// picture (none when the reply is there first). The earlier target, 2 per
// blink period, left both the wait and one of the two phases out.
constexpr long kWakeups_per_phase = 2;
// The phases the measurement touches, the two it cuts at its ends included.
constexpr long kPhasesTouched = static_cast<long>(kWait_s / kBlinkPhase_s) + 2;

struct Idle {
  double host_percent, program_percent, server_percent;
  long wakeups;
  double total() const { return host_percent + program_percent + server_percent; }
};

Idle measureIdle(const bench::XServer& server, const bench::GameWindow& game) {
  const pid_t host = game.host(), program = game.program();
  const bench::ProcessUse host0 = bench::processUse(host), program0 = bench::processUse(program),
                          server0 = bench::processUse(server.pid());
  sleep(kWait_s);
  const bench::ThreadUse host_use = bench::usedBetween(host0, bench::processUse(host));
  const double to_percent = 100.0 / kWait_s;
  return {host_use.cpu_s * to_percent,
          bench::usedBetween(program0, bench::processUse(program)).cpu_s * to_percent,
          bench::usedBetween(server0, bench::processUse(server.pid())).cpu_s * to_percent,
          host_use.wakeups};
}

// `wake_target`: the most wake-ups of the host in the whole measurement, and
// what it is made of.
bool report(const char* screen, bench::ScreenSize size, const Idle& idle, long wake_target,
            const char* wake_rule) {
  const bool cpu_met = idle.total() < kTarget_percent;
  const bool wake_met = idle.wakeups <= wake_target;
  std::printf(
      "  %4d x %4d %-6s host %.2f %% + program %.2f %% + X server %.2f %% = %.2f %% "
      "(target: under %.0f %%); host wake-ups %ld = %.1f/s (target: at most %ld, %s) %s\n",
      size.width, size.height, screen, idle.host_percent, idle.program_percent, idle.server_percent,
      idle.total(), kTarget_percent, idle.wakeups, static_cast<double>(idle.wakeups) / kWait_s,
      wake_target, wake_rule, cpu_met && wake_met ? "MET" : "MISSED");
  return cpu_met && wake_met;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game_path = bench::gameToMeasure(argc, argv);
  try {
    bool met = true;
    std::printf("idle for %d s waiting for a key, of one core:\n", kWait_s);
    for (const bench::ScreenSize size : bench::kScreenSizes) {
      bench::XServer server(size);
      bench::GameWindow game(server, game_path);
      met = report("title", size, measureIdle(server, game), kWakeups_per_phase * kPhasesTouched,
                   "2 in each blink phase touched") &&
            met;
      bench::goToMenu(game);
      sleep(1);  // the menu's beep has rung out
      // A still picture: nothing to do until a key or the program's signal.
      met = report("menu", size, measureIdle(server, game), 0, "none on a still picture") && met;
    }
    std::printf(
        "title: up to 2 wake-ups per blink phase (%.3f s) are what SDL's X11 code needs: the\n"
        "timed one that draws the phase, and the wait for the X server's reply to its picture;\n"
        "%d s touch at most %ld phases.\n",
        kBlinkPhase_s, kWait_s, kPhasesTouched);
    std::printf("%s\n", met ? "MET: every target above is met" : "MISSED: not every target is met");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_idle: %s\n", error.what());
    return 2;
  }
}
