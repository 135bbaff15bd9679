// Storms of window changes on the console host, each in an Xvfb of its own
// with no window manager: 20,000 resizes between a small and a screen-filling
// window (the host's peak memory, and what it keeps once the window is small
// again), and F11 pressed 100 times in a row (the time from the first press
// until the window is quiet again, per press).
#include <cstdio>
#include <random>

#include "window_session.h"

namespace {

constexpr int kResizes = 20000;
constexpr int kToggles = 100;
constexpr long kHostTarget_kib = 64 * 1024;
// What a window back at its small size may keep of the storm's memory.
constexpr long kKeptTarget_kib = 4 * 1024;
// A toggle that waits for nothing costs a picture drawn whole, not the
// 100 ms that a wait for a window manager took.
constexpr double kToggleTarget_ms = 20;
constexpr bench::ScreenSize kLarge{3840, 2160};
constexpr bench::ScreenSize kSmall{640, 480};

long rssKib(const bench::GameWindow& game) {
  return bench::statusKib(game.host(), "VmRSS");
}

bool resizeStorm(const std::string& game_path) {
  bench::XServer server(kLarge);
  bench::GameWindow game(server, game_path);
  bench::goToMenu(game);
  game.resize(kSmall);
  game.settle(bench::Clock::now(), 500);
  const long small_before_kib = rssKib(game);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> width(kSmall.width, kLarge.width);
  std::uniform_int_distribution<int> height(kSmall.height, kLarge.height);
  for (int k = 0; k < kResizes; ++k) {
    game.resize({width(random), height(random)});
    // Now and then let the host catch up, as a hand on a window's edge does.
    if (k % 100 == 99) game.settle(bench::Clock::now(), 5, 100);
  }
  game.resize(kLarge);
  game.settle(bench::Clock::now(), 1000, 60000);
  const long peak_kib = bench::statusKib(game.host(), "VmHWM");
  const long large_kib = rssKib(game);
  game.resize(kSmall);
  game.settle(bench::Clock::now(), 1000);
  const long small_after_kib = rssKib(game);
  const bool peak_ok = peak_kib < kHostTarget_kib;
  const bool kept_ok = small_after_kib - small_before_kib <= kKeptTarget_kib;
  std::printf("%d resizes between %d x %d and %d x %d, no window manager:\n", kResizes,
              kSmall.width, kSmall.height, kLarge.width, kLarge.height);
  std::printf("  host peak %.1f MiB (target: under %ld MiB) %s\n", peak_kib / 1024.0,
              kHostTarget_kib / 1024, peak_ok ? "MET" : "MISSED");
  std::printf(
      "  host at %d x %d %.1f MiB; back at %d x %d %.1f MiB, before the storm %.1f MiB: "
      "kept %.1f MiB (target: at most %ld MiB) %s\n",
      kLarge.width, kLarge.height, large_kib / 1024.0, kSmall.width, kSmall.height,
      small_after_kib / 1024.0, small_before_kib / 1024.0,
      (small_after_kib - small_before_kib) / 1024.0, kKeptTarget_kib / 1024,
      kept_ok ? "MET" : "MISSED");
  return peak_ok && kept_ok;
}

bool fullscreenStorm(const std::string& game_path) {
  constexpr bench::ScreenSize screen{1920, 1080};
  bench::XServer server(screen);
  bench::GameWindow game(server, game_path);
  bench::goToMenu(game);
  game.resize({1280, 960});
  game.settle(bench::Clock::now(), 500);
  const bench::Clock::time_point start = bench::Clock::now();
  for (int k = 0; k < kToggles; ++k) game.press(XK_F11);
  const double last_ms = game.settle(start, 1000, 60000);
  const double per_toggle_ms = last_ms / kToggles;
  const bool ok = per_toggle_ms < kToggleTarget_ms;
  std::printf(
      "F11 pressed %d times on a %d x %d screen, no window manager: quiet after %.0f ms, "
      "%.1f ms per press (target: under %.0f ms) %s\n",
      kToggles, screen.width, screen.height, last_ms, per_toggle_ms, kToggleTarget_ms,
      ok ? "MET" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game_path = bench::gameToMeasure(argc, argv);
  try {
    const bool resized = resizeStorm(game_path);
    const bool toggled = fullscreenStorm(game_path);
    const bool met = resized && toggled;
    std::printf("%s\n", met ? "MET: every target above is met" : "MISSED: not every target is met");
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_window_storms: %s\n", error.what());
    return 2;
  }
}
