// A cold start of the shipped game, as a player starts it: from the start of
// `pawns` until its window appears on the screen (mapped: nothing can be
// shown before), and until the window first shows the whole title, the
// picture it waits for a key on. Each screen size in an Xvfb of its own,
// without a graphics card and with SDL's dummy audio driver, the game's
// settings and state folders kept from start to start as a player's are, so
// each start finds its SPEED.DAT. A first start at each size, not counted,
// warms the disk cache and takes the title's pictures (both phases of its
// blinking text) that the window's pixels are compared with.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window_session.h"

namespace {

using Pictures = std::vector<std::vector<char>>;

constexpr bench::ScreenSize kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
constexpr int kStarts = 7;
constexpr double kTargetRatio = 1.1;
constexpr int kLimit_ms = 10000;
// The title's pictures are taken this often over more than a blink period.
constexpr int kTitleStep_ms = 50;
constexpr int kTitleSpan_ms = 700;

struct Start {
  double appears_ms = 0;
  double title_ms = 0;
  bench::ScreenSize window{0, 0};
};

// The game started, ended by SIGTERM as a desktop ends it.
class StartedGame {
 public:
  StartedGame(bench::XServer& server, const std::string& game, const std::string& home)
      : pid_(bench::startGame(server, game, home)) {}
  ~StartedGame() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;

 private:
  pid_t pid_;
};

// One start: until the window first shows one of `title`.
Start coldStart(bench::XServer& server, const std::string& game, const std::string& home,
                const Pictures& title) {
  bench::StartWatch watch(server);
  const StartedGame started(server, game, home);
  Start start;
  for (;;) {
    const bench::StartWatch::Seen seen = watch.next(kLimit_ms);
    if (seen.kind == bench::StartWatch::Seen::Appeared) {
      start.appears_ms = seen.at_ms;
      start.window = watch.windowSize();
      continue;
    }
    const bench::StartWatch::Shown shown = watch.shown();
    if (std::find(title.begin(), title.end(), shown.pixels) != title.end()) {
      start.title_ms = shown.drawn_ms;
      return start;
    }
  }
}

// The title's pictures once the window is quiet, over more than a blink
// period.
Pictures titlePictures(bench::XServer& server, const std::string& game, const std::string& home) {
  bench::StartWatch watch(server);
  const StartedGame started(server, game, home);
  while (watch.next(kLimit_ms).kind != bench::StartWatch::Seen::Appeared) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Pictures title;
  for (int waited_ms = 0; waited_ms < kTitleSpan_ms; waited_ms += kTitleStep_ms) {
    std::vector<char> now = watch.shown().pixels;
    if (!now.empty() && std::find(title.begin(), title.end(), now) == title.end())
      title.push_back(std::move(now));
    std::this_thread::sleep_for(std::chrono::milliseconds(kTitleStep_ms));
  }
  return title;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game = bench::gameToMeasure(argc, argv);
  try {
    bool met = true;
    std::printf(
        "cold start of %s until the whole title is on the screen, no graphics card, "
        "median of %d starts:\n",
        game.c_str(), kStarts);
    for (const bench::ScreenSize size : kSizes) {
      bench::XServer server(size);
      const pp::TempFolder home;
      const Pictures title = titlePictures(server, game, home.str());
      std::vector<double> appears, shown, ratios, gaps;
      bench::ScreenSize window{0, 0};
      for (int run = 0; run < kStarts; ++run) {
        const Start start = coldStart(server, game, home.str(), title);
        appears.push_back(start.appears_ms);
        shown.push_back(start.title_ms);
        ratios.push_back(start.title_ms / start.appears_ms);
        gaps.push_back(start.title_ms - start.appears_ms);
        window = start.window;
      }
      const double ratio = median(ratios);
      const bool ok = ratio <= kTargetRatio;
      met = met && ok;
      std::printf(
          "  %4d x %4d (window %4d x %4d): window appears %5.1f ms, whole title %5.1f ms "
          "(%5.1f to %5.1f), %.1f ms after the window; ratio %.2f (target: at most %.1f) %s\n",
          size.width, size.height, window.width, window.height, median(appears), median(shown),
          *std::min_element(shown.begin(), shown.end()),
          *std::max_element(shown.begin(), shown.end()), median(gaps), ratio, kTargetRatio,
          ok ? "MET" : "MISSED");
    }
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_cold_start: %s\n", error.what());
    return 2;
  }
}
