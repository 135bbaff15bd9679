// Installed programs, wherever they are: a whole game of the pawns that
// PP_INSTALLED_PAWNS names (the package's /usr/games/pawns in its
// autopkgtest), played against the test console from a folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/installed_checks.h"
#include "support/installed_play.h"

namespace pp {
namespace {

TEST(InstalledPrograms, PlayAWholeGameFromAnyFolder) {
  const char* pawns = std::getenv("PP_INSTALLED_PAWNS");
  ASSERT_NE(pawns, nullptr) << "PP_INSTALLED_PAWNS names no pawns to play";
  expectAWholeGame(playInstalledGame(pawns));
}

}  // namespace
}  // namespace pp
