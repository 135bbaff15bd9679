// Which SPEED.DAT the game uses: the start folder's when it holds one, else
// the one in the user's config folder, made as needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pawns_run.h"
#include "support/small_disk.h"

namespace pp::testing {
namespace {

namespace fs = std::filesystem;

class SpeedFilePlace : public PawnsRun {};

// A start folder without the file gets nothing; the config folder is made
// private to the user and gets the middle speed.
TEST_F(SpeedFilePlace, AFirstStartMakesTheFileInTheConfigFolder) {
  struct Case {
    const char* what;
    bool config_home_set;
  };
  for (const Case& c : {Case{"XDG_CONFIG_HOME set", true}, Case{"only HOME set", false}}) {
    SCOPED_TRACE(c.what);
    const fs::path config = home().file(c.config_home_set ? "elsewhere" : ".config");
    home().set("XDG_CONFIG_HOME",
               c.config_home_set ? std::optional<std::string>(config) : std::nullopt);
    TestConsole console(3);
    console.start("PAWNS", folder().string());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << console.errorReport();
    EXPECT_EQ(contentOf(config / "pawns-parade/SPEED.DAT"), "400,600\r\n");
    EXPECT_EQ(modeOf(config), 0700u);
    EXPECT_EQ(modeOf(config / "pawns-parade"), 0700u);
    EXPECT_TRUE(fs::is_empty(folder()));
  }
}

TEST_F(SpeedFilePlace, AStartFolderWithTheFileKeepsUsingIt) {
  putSpeedFile("100,150\r\n");
  startToMenu();
  press("D");
  typeLine("g");
  EXPECT_EQ(speedFileContent(), "700,1050\r\n");
  EXPECT_FALSE(fs::exists(home().file(".config/pawns-parade")));
}

// The speed chosen with no file in the start folder holds on the next start,
// and a damaged file there is reported by its own path.
TEST_F(SpeedFilePlace, TheConfigFileIsReadBackAndReportedByItsPath) {
  const fs::path file = home().file(".config/pawns-parade/SPEED.DAT");
  startToMenu();
  press("D");
  typeLine("b");
  EXPECT_EQ(contentOf(file), "200,300\r\n");

  std::ofstream(file, std::ios::binary) << "200;300\r\n";
  TestConsole console(3);
  console.start("PAWNS", folder().string());
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
  EXPECT_NE(console.errorReport().find("SPEED.DAT (" + file.string() + ") is damaged"),
            std::string::npos)
      << console.errorReport();
  EXPECT_FALSE(fs::exists(speedFilePath()));
}

// A file where a folder of the path belongs is named, not the SPEED.DAT
// that cannot exist under it.
TEST_F(SpeedFilePlace, AFileInThePlaceOfTheConfigFolderIsNamed) {
  struct Case {
    const char* what;
    const char* config_home;  // nullptr: unset
    const char* plain_file;
    const char* said;
  };
  for (const Case& c :
       {Case{"XDG_CONFIG_HOME names a file", "config-file", "config-file",
             "the folder named by XDG_CONFIG_HOME"},
        Case{"~/.config is a file", nullptr, ".config", ".config is a file, not a folder"},
        Case{"the game's own folder is a file", "settings", "settings/pawns-parade",
             "pawns-parade is a file, not a folder"}}) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(home().file(""))) fs::remove_all(entry.path());
    fs::create_directories(fs::path(home().file(c.plain_file)).parent_path());
    std::ofstream(home().file(c.plain_file)) << "not a folder";
    home().set("XDG_CONFIG_HOME", c.config_home != nullptr
                                      ? std::optional<std::string>(home().file(c.config_home))
                                      : std::nullopt);
    TestConsole console(3);
    console.start("PAWNS", folder().string());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
    const std::string report = console.errorReport();
    EXPECT_NE(report.find(home().file(c.plain_file)), std::string::npos) << report;
    EXPECT_NE(report.find(c.said), std::string::npos) << report;
    EXPECT_EQ(report.find("cannot be read"), std::string::npos) << report;
    EXPECT_EQ(contentOf(home().file(c.plain_file)), "not a folder");
  }
}

TEST_F(SpeedFilePlace, AReadOnlyStartFolderPlaysOn) {
  const fs::path start = folder() / "read-only";
  SmallDisk disk(start);
  if (!disk.mounted()) GTEST_SKIP() << "no file system of its own can be mounted here";
  ASSERT_TRUE(disk.makeReadOnly());
  TestConsole console(3);
  console.start("PAWNS", start.string());
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << console.errorReport();
  EXPECT_EQ(contentOf(configSpeedFilePath()), "400,600\r\n");
}

}  // namespace
}  // namespace pp::testing
