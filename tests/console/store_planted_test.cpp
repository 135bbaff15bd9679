// The state folder when something is planted in it or left over: links,
// folders and the temporary files of a write that was killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "keeping/store.h"
#include "support/cut_off_writer.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

namespace fs = std::filesystem;

// The tests here never read these values back. They only need a snapshot that write accepts.
Snapshot aBoard() {
  Snapshot s;
  s.program = "PAWNS";
  s.record.playerCount = 2;
  s.record.currentPlayer = 1;
  s.record.returnFlag = -1;
  s.screen.mode = ScreenMode::Graphics;
  return s;
}

// A file that cannot be opened reads as an empty string, so a deleted victim fails the comparison
// with "precious" just as a changed one does.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlantedTest : public ::testing::Test {
 protected:
  // Must stay declared before folder and outside, whose initialisers call it. The two are
  // siblings, so nothing planted in outside shows up in files().
  TempFolder temp;
  std::string folder = temp.file("state");
  std::string outside = temp.file("outside");

  void SetUp() override {
    fs::create_directories(folder);
    fs::create_directories(outside);
  }
  std::string at(const std::string& name) const { return folder + "/" + name; }
  // Directory order is unspecified, so the names are sorted to compare with a fixed list; a
  // leading dot sorts before letters. Links are listed under their own names, not followed.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Kills a writer of the store in the middle of its temporary file.
  void killAWriteMidway() {
    // SIGXFSZ is what the system sends a process that writes past its file size limit. If the lock
    // were refused, the lambda would write nothing and this check would fail. An ASSERT here
    // leaves only this helper, so the calling test runs on.
    ASSERT_EQ(signalOfACutOffWrite([this] {
                SnapshotStore store(folder);
                std::string ignored;
                if (store.lock(&ignored)) store.write(aBoard(), &ignored);
              }),
              SIGXFSZ)
        << "the writer was not stopped in the middle";
  }
};

// Whatever someone plants under a name the store once used or might use, a
// write neither follows it nor is stopped by it.
TEST_F(PlantedTest, AWriteFollowsNoPlantedLinkAndIsStoppedByNoFolder) {
  struct Case {
    const char* name;
    std::function<void(const std::string& where)> plant;
  };
  // Following a link shows in one of two ways: the existing victim loses its content, or the
  // missing target comes into being.
  const std::string victim = outside + "/victim";
  const std::string nowhere = outside + "/created-by-a-dangling-link";
  const Case cases[] = {
      {"a link to a file", [&](const std::string& where) { fs::create_symlink(victim, where); }},
      {"a dangling link", [&](const std::string& where) { fs::create_symlink(nowhere, where); }},
      {"a folder", [](const std::string& where) { fs::create_directory(where); }},
  };
  for (const Case& c : cases) {
    // Removes a planted link itself, not its target, so each case starts with an empty state
    // folder while outside stays.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(victim) << "precious";
    c.plant(at("game.snapshot.tmp"));
    SnapshotStore store(folder);
    std::string why;
    ASSERT_TRUE(store.lock(&why)) << c.name << ": " << why;
    EXPECT_TRUE(store.write(aBoard(), &why)) << c.name << ": " << why;
    // symlink_status does not follow links, so a link left at the snapshot's path would fail here
    // even if it pointed to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store.path()))) << c.name;
    EXPECT_TRUE(contentOf(victim) == "precious") << c.name << ": the link was followed";
    EXPECT_FALSE(fs::exists(nowhere)) << c.name;
  }
}

TEST_F(PlantedTest, TheTemporaryFileIsPrivateAndGoneWhenAWriteFails) {
  SnapshotStore store(folder);
  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  // A folder in the snapshot's place makes the last step fail.
  fs::create_directory(store.path());
  // Keeps the folder non-empty, so that a plain rmdir could not clear it out of the way either.
  fs::create_directory(at("game.snapshot/inside"));
  // With no mask, the permissions the store asks for reach the file unfiltered. The mask belongs
  // to the whole process, so the result is kept in a variable and the mask set to 022 before
  // anything is checked.
  umask(0);
  const bool written = store.write(aBoard(), &why);
  umask(022);
  EXPECT_FALSE(written);
  EXPECT_NE(why.find("cannot"), std::string::npos) << why;
  // The lock file and the planted folder are all that may remain; a leftover temporary file would
  // be a third name.
  EXPECT_EQ(files(), (std::vector<std::string>{"game.lock", "game.snapshot"}));
  // The same store, still holding its lock, must be able to write once the obstacle is gone.
  fs::remove_all(store.path());
  umask(0);
  ASSERT_TRUE(store.write(aBoard(), &why)) << why;
  umask(022);
  EXPECT_EQ(fs::status(store.path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PlantedTest, AKilledWriteLeavesNothingAtTheNextStart) {
  killAWriteMidway();
  // One name is accounted for by game.lock, so a second is needed to show that there is a leftover
  // to clear.
  EXPECT_GT(files().size(), 1u) << "the killed write left no file to clear";
  // Only our own temporary files, and only plain ones, are cleared.
  std::ofstream(at("notes.tmp")) << "the user's";
  std::ofstream(outside + "/victim") << "precious";
  // The name has the form of a temporary file, so only its being a link can spare it, while
  // notes.tmp is spared by its name.
  fs::create_symlink(outside + "/victim", at(".game.snapshot.0123456789abcdef.tmp"));
  SnapshotStore store(folder);
  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  // No write has happened yet: the killed write's file is already gone once the lock is taken.
  EXPECT_EQ(files(), (std::vector<std::string>{".game.snapshot.0123456789abcdef.tmp", "game.lock",
                                               "notes.tmp"}));
  EXPECT_TRUE(contentOf(outside + "/victim") == "precious");
}

TEST_F(PlantedTest, ALeftoverIsClearedOnlyByTheGameThatHoldsTheLock) {
  SnapshotStore first(folder);
  std::string why;
  ASSERT_TRUE(first.lock(&why)) << why;
  // Created after the first store has its lock, so it stands for a write in progress. The second
  // store must fail to lock and must not clear it on the way.
  const std::string writing = at(".game.snapshot.fedcba9876543210.tmp");
  std::ofstream(writing) << "being written";
  SnapshotStore second(folder);
  EXPECT_FALSE(second.lock(&why));
  EXPECT_TRUE(fs::exists(writing));
}

TEST_F(PlantedTest, ALinkAtTheLockIsRefusedAndNamedWithoutCreatingItsTarget) {
  const std::string nowhere = outside + "/created-by-the-lock";
  // The link dangles, so opening the lock through it with permission to create would make the
  // target, which the check on nowhere would catch.
  fs::create_symlink(nowhere, at("game.lock"));
  SnapshotStore store(folder);
  std::string why;
  EXPECT_FALSE(store.lock(&why));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_NE(why.find(at("game.lock") + " is a link"), std::string::npos) << why;
  EXPECT_NE(why.find("remove it"), std::string::npos) << why;
}

TEST_F(PlantedTest, AFileWhereTheStateFolderBelongsIsNamed) {
  std::ofstream(outside + "/state-file") << "not a folder";
  SnapshotStore store(outside + "/state-file/pawns-parade");
  std::string why;
  EXPECT_FALSE(store.lock(&why));
  // The message must name the parent that is a file, not the pawns-parade folder that cannot exist
  // below it.
  EXPECT_NE(why.find(outside + "/state-file is a file, not a folder"), std::string::npos) << why;
}

TEST_F(PlantedTest, AFolderInTheSnapshotsPlaceIsSetAsideAndKeepingGoesOn) {
  SnapshotStore store(folder);
  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  fs::create_directory(store.path());
  std::ofstream(at("game.snapshot/inside")) << "x";
  const SnapshotStore::Found found = store.load();
  EXPECT_FALSE(found.snapshot);
  EXPECT_NE(found.problem.find("folder"), std::string::npos) << found.problem;
  EXPECT_EQ(found.kept_as, "game.snapshot.damaged-1");
  EXPECT_TRUE(fs::exists(at("game.snapshot.damaged-1/inside")));
  // After the first load has moved the folder away, an absent snapshot does not count as
  // unreadable, and the name is free for the write below.
  EXPECT_FALSE(store.load().unreadable());
  EXPECT_TRUE(store.write(aBoard(), &why)) << why;
}

}  // namespace
}  // namespace pp
