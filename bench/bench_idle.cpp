// The idle game: CPU of the console host, its program and the X server, and
// the host's wake-ups, while the program waits for a key on the blinking
// title and on the board with the main menu; each screen size in an Xvfb of
// its own, in a window filling the screen, without a graphics card and with SDL's dummy audio
// driver. A wake-up is a context switch of any of the host's threads.
#include <cstdio>

#include "window_session.h"

namespace {

constexpr int kWait_s = 5;
constexpr double kTarget_percent = 1.0;
constexpr double kBlinkPeriod_s = 2 * 0.267;

struct Idle {
  double host_percent, program_percent, server_percent, wakeups_per_s;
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
          static_cast<double>(host_use.switches) / kWait_s};
}

bool report(const char* screen, bench::ScreenSize size, const Idle& idle, double wake_target,
            double wake_per) {
  const bool met = idle.total() < kTarget_percent;
  std::printf(
      "  %4d x %4d %-6s host %.2f %% + program %.2f %% + X server %.2f %% = %.2f %% "
      "(target: under %.0f %%) %s; host wake-ups %.1f/s = %.1f per %s (target %.0f)\n",
      size.width, size.height, screen, idle.host_percent, idle.program_percent, idle.server_percent,
      idle.total(), kTarget_percent, met ? "MET" : "MISSED", idle.wakeups_per_s,
      idle.wakeups_per_s * wake_per, wake_per == 1 ? "second" : "blink period", wake_target);
  return met;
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
      met = report("title", size, measureIdle(server, game), 2, kBlinkPeriod_s) && met;
      bench::goToMenu(game);
      sleep(1);  // the menu's beep has rung out
      met = report("menu", size, measureIdle(server, game), 0, 1) && met;
    }
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_idle: %s\n", error.what());
    return 2;
  }
}
