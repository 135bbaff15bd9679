// The Debian package built by scripts/package, unpacked into a scratch root:
// the installed programs play a whole game from another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/installed_checks.h"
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

  expectAWholeGame(playInstalledGame(root.file("usr/games/pawns")));
}

}  // namespace
}  // namespace pp
