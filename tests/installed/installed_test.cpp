// Installed programs, wherever they are: a whole game of the pawns that
// PP_INSTALLED_PAWNS names (the package's /usr/games/pawns in its
// autopkgtest), played against the test console from a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/installed_play.h"

namespace pp {
namespace {

TEST(InstalledPrograms, PlayAWholeGameFromAnyFolder) {
  const char* pawns = std::getenv("PP_INSTALLED_PAWNS");
  ASSERT_NE(pawns, nullptr) << "PP_INSTALLED_PAWNS names no pawns to play";
  const InstalledPlay play = playInstalledGame(pawns);
  ASSERT_TRUE(play.played) << play.failure;
  EXPECT_EQ(play.exit_status, 0);
  for (const char* program : {"PAWNS", "HOPPER1", "HOPPER2"})
    EXPECT_NE(std::find(play.chain.begin(), play.chain.end(), program), play.chain.end())
        << program;
  EXPECT_TRUE(play.speed_file_in_config);
  EXPECT_TRUE(play.game_folder_untouched);
}

}  // namespace
}  // namespace pp
