// The window's first picture is the whole first screen: the game's window,
// watched in an Xvfb of its own from before it is made, shows nothing before
// the finished title, or the finished report of a damaged SPEED.DAT.
#include <gtest/gtest.h>

#include <fstream>

#include "window_session.h"

namespace {

struct FirstScreen {
  const char* name;
  const char* speed_file;  // written into the folder the game starts in
};

void PrintTo(const FirstScreen& screen, std::ostream* out) {
  *out << screen.name;
}

class FirstPicture : public testing::TestWithParam<FirstScreen> {};

// What the window shows once it is quiet: the screen's pictures (both phases
// of blinking text) over more than a blink period.
std::vector<std::vector<char>> settledPictures(bench::StartWatch& watch) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::vector<std::vector<char>> pictures;
  for (int step = 0; step < 14; ++step) {
    std::vector<char> now = watch.shown().pixels;
    if (std::find(pictures.begin(), pictures.end(), now) == pictures.end())
      pictures.push_back(std::move(now));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pictures;
}

TEST_P(FirstPicture, IsTheWholeFirstScreen) {
  bench::XServer server({1280, 1024});
  const pp::TempFolder home;
  std::ofstream(home.file("SPEED.DAT")) << GetParam().speed_file;
  bench::StartWatch watch(server);
  const pid_t game = bench::startGame(server, PP_GAME_DIR "/pawns", home.str());
  while (watch.next().kind != bench::StartWatch::Seen::Drawn) {
  }
  const std::vector<char> first = watch.shown().pixels;
  const std::vector<std::vector<char>> settled = settledPictures(watch);
  kill(game, SIGTERM);
  waitpid(game, nullptr, 0);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(std::find(settled.begin(), settled.end(), first), settled.end())
      << "the window's first picture is not the " << GetParam().name << " as it settles";
}

INSTANTIATE_TEST_SUITE_P(Window, FirstPicture,
                         testing::Values(FirstScreen{"title", "400,600\r\n"},
                                         FirstScreen{"report", "four hundred\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
