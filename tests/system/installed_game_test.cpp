// The installed game: pawns in bin, the move programs in libexec, started
// from a folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

TEST(InstalledGame, PlaysAWholeGameFromAnyFolder) {
  TempFolder prefix;
  const std::string install = std::string(PP_CMAKE_COMMAND) + " --install " + PP_BUILD_DIR +
                              " --prefix " + prefix.str() + " > /dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(prefix.file("libexec/pawns-parade/hopper4")));
  EXPECT_TRUE(std::filesystem::exists(
      prefix.file("share/applications/org.pawnsparade.PawnsParade.desktop")));

  TempFolder game_folder;
  TestConsole console(8);
  PlayStyle style;
  style.players = 2;
  ScriptedPlayer player(console, style, 8);
  console.startExecutable(prefix.file("bin/pawns"), game_folder.str());
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  const std::vector<std::string> chain = console.chain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), "HOPPER2"), chain.end());
  EXPECT_TRUE(std::filesystem::exists(game_folder.file("SPEED.DAT")));
}

}  // namespace
}  // namespace pp
