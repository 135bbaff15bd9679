// Saving SPEED.DAT: what else is in the folder stays untouched, the file keeps
// its permissions, and a save that fails says why and loses nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "pawns_run.h"
#include "support/small_disk.h"

namespace pp::testing {
namespace {

namespace fs = std::filesystem;

class SpeedFileSave : public PawnsRun {
 protected:
  // From the menu: "D" and choice "C"; the program then waits or ends.
  TestConsole::State chooseSpeedC() {
    startToMenu();
    press("D");
    tc.typeLine("c");
    return tc.runUntilIdle();
  }
};

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Whatever another user planted under the name a temporary file once had is
// neither followed nor in the way, on the first start and on a save alike.
TEST_F(SpeedFileSave, PlantedNamesBesideTheFileAreLeftAlone) {
  struct Case {
    const char* what;
    bool first_start;  // else a save from the menu over an existing file
    bool plant_folder;
  };
  const Case cases[] = {
      {"a link, on the first start", true, false},
      {"a link, on a save", false, false},
      {"a folder, on a save", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole console(3);
    const fs::path file = c.first_start ? configSpeedFilePath() : speedFilePath();
    const fs::path where = file.parent_path();
    fs::remove_all(where);
    fs::create_directories(where);
    std::ofstream(where / "victim") << "IMPORTANT\n";
    if (c.plant_folder) {
      fs::create_directory(where / "SPEED.DAT.new");
    } else {
      fs::create_symlink("victim", where / "SPEED.DAT.new");
    }
    if (!c.first_start) std::ofstream(file, std::ios::binary) << "400,600\r\n";
    console.start("PAWNS", folder().string());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << console.errorReport();
    if (!c.first_start) {
      for (const char* key : {" ", "S", " ", "D"}) {
        console.pressKeys(key);
        ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
      }
      console.typeLine("c");
      ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << console.errorReport();
    }
    EXPECT_EQ(contentOf(where / "victim"), "IMPORTANT\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(contentOf(file), c.first_start ? "400,600\r\n" : "300,450\r\n");
    EXPECT_EQ(namesIn(where), (std::set<std::string>{"SPEED.DAT", "SPEED.DAT.new", "victim"}));
  }
}

TEST_F(SpeedFileSave, ASavedFileKeepsItsPermissions) {
  putSpeedFile("400,600\r\n");
  fs::permissions(speedFilePath(), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(chooseSpeedC(), TestConsole::State::WaitingForKey) << tc.errorReport();
  EXPECT_EQ(speedFileContent(), "300,450\r\n");
  EXPECT_EQ(modeOf(speedFilePath()), 0600u);
}

TEST_F(SpeedFileSave, AReadOnlyFileIsNotReplaced) {
  putSpeedFile("400,600\r\n");
  fs::permissions(speedFilePath(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(chooseSpeedC(), TestConsole::State::Ended);
  EXPECT_NE(tc.exitStatus(), 0);
  const std::string report = tc.errorReport();
  EXPECT_NE(report.find(speedFilePath().string() + ") cannot be written: it is read-only"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Make the file writable"), std::string::npos) << report;
  EXPECT_EQ(speedFileContent(), "400,600\r\n");
  EXPECT_EQ(modeOf(speedFilePath()), 0444u);
  EXPECT_EQ(namesIn(folder()), std::set<std::string>{"SPEED.DAT"});
}

// The report names the real cause and the real file, and its advice fits.
TEST_F(SpeedFileSave, AFailedSaveNamesItsCause) {
  struct Case {
    const char* what;
    bool read_only;
    const char* advice;
  };
  const Case cases[] = {
      {"full disk", false, "The disk is full; free some space"},
      {"read-only disk", true, "The folder is on a read-only disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path disk = folder() / c.what;
    SmallDisk small(disk);
    if (!small.mounted()) {
      GTEST_SKIP() << "no file system of its own can be mounted here";
    }
    // The one page of the disk is taken by the file itself.
    std::ofstream(disk / "SPEED.DAT", std::ios::binary) << "400,600\r\n";
    if (c.read_only) {
      ASSERT_TRUE(small.makeReadOnly());
    }
    TestConsole console(3);
    console.start("PAWNS", disk.string());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey) << console.errorReport();
    for (const char* key : {" ", "S", " ", "D"}) {
      console.pressKeys(key);
      ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
    }
    console.typeLine("c");
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
    const std::string report = console.errorReport();
    const std::string cause = c.read_only ? "Read-only file system" : "No space left on device";
    EXPECT_NE(report.find("SPEED.DAT (" + (disk / "SPEED.DAT").string() +
                          ") cannot be written: " + cause),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(c.advice), std::string::npos) << report;
    EXPECT_EQ(report.find("make the folder writable"), std::string::npos) << report;
    EXPECT_EQ(contentOf(disk / "SPEED.DAT"), "400,600\r\n");
    EXPECT_EQ(namesIn(disk), std::set<std::string>{"SPEED.DAT"});
  }
}

}  // namespace
}  // namespace pp::testing
