// Time from a key to the changed picture on the screen, through the whole
// path: the X server delivers the key to the shipped game's window, the
// program draws its dialogue, the host converts, scales and presents it,
// and the X server has the new pixels (the window's last damage after the
// key). On the board with the main menu, "S" opens the sound dialogue in the
// panel and the space bar closes it (with the sound off, so no beep plays); each size in its own
// Xvfb, in a window filling the screen, on the path for a machine without a
// graphics card.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window_session.h"

namespace {

constexpr int kPairs = 10;
constexpr double kTarget_ms = 1000.0 / 60;

struct Figures {
  double median_ms;
  double worst_ms;
  int width, height;
};

Figures measure(bench::ScreenSize size, const std::string& game_path) {
  bench::XServer server(size);
  bench::GameWindow game(server, game_path);
  bench::goToMenu(game);
  // The first visit turns the sound off, so no prompt beep plays after.
  game.press(XK_s);
  game.settle(bench::Clock::now(), 1000);
  game.press(XK_space);
  game.settle(bench::Clock::now(), 1000);
  std::vector<double> times;
  for (int pair = 0; pair < kPairs; ++pair) {
    for (const KeySym key : {XK_s, XK_space}) {
      const bench::Clock::time_point start = bench::Clock::now();
      game.press(key);
      const double last_ms = game.settle(start, 300);
      if (last_ms <= 0) throw std::runtime_error("a key changed nothing on the screen");
      times.push_back(last_ms);
    }
  }
  std::sort(times.begin(), times.end());
  const bench::ScreenSize window = game.size();
  return {times[times.size() / 2], times.back(), window.width, window.height};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game_path = bench::gameToMeasure(argc, argv);
  try {
    bool met = true;
    std::printf("key to picture on screen, no graphics card, %d keys per size:\n", 2 * kPairs);
    for (const bench::ScreenSize size : bench::kScreenSizes) {
      const Figures figures = measure(size, game_path);
      const bool ok = figures.worst_ms < kTarget_ms;
      met = met && ok;
      std::printf(
          "  %4d x %4d (window %4d x %4d): median %6.2f ms, worst %6.2f ms "
          "(target: under %.1f ms) %s\n",
          size.width, size.height, figures.width, figures.height, figures.median_ms,
          figures.worst_ms, kTarget_ms, ok ? "MET" : "MISSED");
    }
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_key_to_picture: %s\n", error.what());
    return 2;
  }
}
