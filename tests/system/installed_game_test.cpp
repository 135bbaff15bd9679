// The installed game: pawns in bin, the console and the move programs in
// libexec (or where the build was told to put them, as a package's build
// does), started from a folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "runtime/segment.h"
#include "support/installed_play.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

const std::string kPawns = PP_INSTALL_BINDIR "/pawns";
const std::string kLibexec = PP_INSTALL_LIBEXECDIR "/pawns-parade";

struct CommandResult {
  int status;
  std::string output;  // standard output and error
};

CommandResult runCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, {}};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class InstalledGame : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempFolder>();
    const std::string install = std::string(PP_CMAKE_COMMAND) + " --install " + PP_BUILD_DIR +
                                " --prefix " + prefix_->str() + " > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  static std::string installed(const std::string& file) { return prefix_->file(file); }

  static std::unique_ptr<TempFolder> prefix_;
};

std::unique_ptr<TempFolder> InstalledGame::prefix_;

TEST_F(InstalledGame, PlaysAWholeGameFromAnyFolder) {
  EXPECT_TRUE(std::filesystem::exists(installed(kLibexec + "/hopper4")));
  EXPECT_TRUE(
      std::filesystem::exists(installed("share/applications/org.pawnsparade.PawnsParade.desktop")));

  const InstalledPlay play = playInstalledGame(installed(kPawns));
  ASSERT_TRUE(play.played) << play.failure;
  EXPECT_NE(std::find(play.chain.begin(), play.chain.end(), "HOPPER2"), play.chain.end());
  EXPECT_TRUE(play.speed_file_in_config);
  EXPECT_TRUE(play.game_folder_untouched);
}

// Started by hand, pawns hands its options to the console host installed in
// libexec, which answers them as pawns.
TEST_F(InstalledGame, PawnsStartedByHandTakesTheWindowOptions) {
  const std::string pawns = "env -u " + std::string(kConsoleFdVariable) + " " + installed(kPawns);
  const CommandResult version = runCommand(pawns + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("pawns (PAWNS-PARADE) ", 0), 0u) << version.output;

  const CommandResult wrong = runCommand(pawns + " --scale=9");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.output.find("pawns: --scale takes a whole number from 1 to 8"), std::string::npos)
      << wrong.output;
}

// Only the console host draws in a window: a hand-over loads no SDL.
TEST_F(InstalledGame, OnlyTheConsoleLinksTheWindowLibrary) {
  for (const std::string& program : {kPawns, kLibexec + "/hopper1", kLibexec + "/hopper4"}) {
    const CommandResult libraries = runCommand("ldd " + installed(program));
    ASSERT_EQ(libraries.status, 0) << program;
    EXPECT_EQ(libraries.output.find("SDL"), std::string::npos) << program << libraries.output;
  }
  const CommandResult host = runCommand("ldd " + installed(kLibexec + "/pawns-console"));
  EXPECT_NE(host.output.find("SDL2"), std::string::npos) << host.output;
}

}  // namespace
}  // namespace pp
