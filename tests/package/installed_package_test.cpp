// The Debian package built by scripts/package, unpacked into a scratch root:
// the installed programs play a whole game from another folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/installed_play.h"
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

  const InstalledPlay play = playInstalledGame(root.file("usr/games/pawns"));
  ASSERT_TRUE(play.played) << play.failure;
  EXPECT_EQ(play.exit_status, 0);
  for (const char* program : {"HOPPER1", "HOPPER2"})
    EXPECT_NE(std::find(play.chain.begin(), play.chain.end(), program), play.chain.end())
        << program;
  EXPECT_TRUE(play.speed_file_in_config);
  EXPECT_TRUE(play.game_folder_untouched);
}

}  // namespace
}  // namespace pp
