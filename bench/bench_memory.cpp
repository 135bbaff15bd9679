// Peak memory (resident set): of the console host with its window filling
// the screen at each size, after the title, the board and a dialogue were shown
// (each size in an Xvfb of its own, no graphics card); of the program it
// runs at that point; and of the largest of the exec'd programs (pawns and
// the move programs) over whole games on the test console.
#include <sys/resource.h>

#include <cstdio>

#include "support/scripted_player.h"
#include "window_session.h"

namespace {

constexpr long kHostTarget_kib = 64 * 1024;
constexpr int kGames = 3;

// ru_maxrss of the waited-for children: each is one chain of exec'd
// programs, and its figure is the largest of them.
long wholeGamesProgramKib() {
  for (int seed = 1; seed <= kGames; ++seed) {
    pp::TempFolder folder;
    pp::TestConsole console(static_cast<std::uint64_t>(seed));
    pp::ScriptedPlayer player(console, pp::PlayStyle{}, static_cast<std::uint64_t>(seed));
    console.start("PAWNS", folder.str());
    if (!player.playToTheEnd())
      throw std::runtime_error("a whole game failed: " + player.failure());
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string game_path = bench::gameToMeasure(argc, argv);
  try {
    bool met = true;
    // First, while the only children are the games' programs.
    const long games_program_kib = wholeGamesProgramKib();
    std::printf("peak RSS:\n");
    for (const bench::ScreenSize size : bench::kScreenSizes) {
      bench::XServer server(size);
      bench::GameWindow game(server, game_path);
      bench::goToMenu(game);
      game.press(XK_d);
      game.settle(bench::Clock::now(), 1000);
      const long host_kib = bench::statusKib(game.host(), "VmHWM");
      const long program_kib = bench::statusKib(game.program(), "VmHWM");
      const bool ok = host_kib < kHostTarget_kib;
      met = met && ok;
      std::printf("  %4d x %4d host %.1f MiB (target: under %ld MiB) %s; its program %.1f MiB\n",
                  size.width, size.height, host_kib / 1024.0, kHostTarget_kib / 1024,
                  ok ? "MET" : "MISSED", program_kib / 1024.0);
    }
    std::printf("  largest exec'd program over %d whole games on the test console: %.1f MiB\n",
                kGames, games_program_kib / 1024.0);
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_memory: %s\n", error.what());
    return 2;
  }
}
