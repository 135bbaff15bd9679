// The Debian package built by scripts/package, unpacked into a scratch root:
// the installed programs play a whole game from another folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

std::string builtPackage() {
  for (const auto& entry : std::filesystem::directory_iterator(PP_BUILD_DIR "/package")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("pawns-parade_") && name.ends_with(".deb")) return entry.path().string();
  }
  return "";
}

TEST(InstalledPackage, PlaysAWholeGameFromAnyFolder) {
  const std::string deb = builtPackage();
  ASSERT_NE(deb, "") << "no package in " PP_BUILD_DIR "/package";
  TempFolder root;
  ASSERT_EQ(std::system(("dpkg -x " + deb + " " + root.str()).c_str()), 0);

  TempFolder game_folder;
  ScratchHome home;
  TestConsole console(8);
  PlayStyle style;
  style.players = 2;
  ScriptedPlayer player(console, style, 8);
  console.startExecutable(root.file("usr/games/pawns"), game_folder.str());
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  EXPECT_EQ(console.exitStatus(), 0);
  const std::vector<std::string> chain = console.chain();
  for (const char* program : {"HOPPER1", "HOPPER2"})
    EXPECT_NE(std::find(chain.begin(), chain.end(), program), chain.end()) << program;
  EXPECT_TRUE(std::filesystem::exists(home.file(".config/pawns-parade/SPEED.DAT")));
  EXPECT_TRUE(std::filesystem::is_empty(game_folder.str()));
}

}  // namespace
}  // namespace pp
