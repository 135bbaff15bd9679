// A game that stops being kept says so on the screen, once: the keeper on a
// full disk, and the window's notice made of what it says.
#include <gtest/gtest.h>

#include <fstream>

#include "keeping/game_keeping.h"
#include "keeping/keeper.h"
#include "runtime/record_codes.h"
#include "support/scratch_home.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"
#include "window/notice.h"

namespace pp {
namespace {

TEST(KeepingOnAFullDisk, TheWindowIsToldOnceNotAtEveryHandOver) {
  TempFolder temp;
  SmallDisk disk(temp.file("state"));
  if (!disk.mounted()) GTEST_SKIP() << "no file system of its own can be mounted here";
  SnapshotStore store(temp.file("state/pawns-parade"));
  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  SnapshotKeeper keeper(store);
  TestConsole console;
  console.record().returnFlag = kMoveReturned;  // pawns back from a move
  EXPECT_EQ(keeper.takeNewFailure(), "");
  keeper.programStarted(console.segment(), "PAWNS");
  keeper.flush();
  EXPECT_FALSE(keeper.busy());
  EXPECT_EQ(notKeptNotice(keeper.takeNewFailure()),
            "The game is not kept: no space left on device");
  EXPECT_EQ(keeper.takeNewFailure(), "") << "said once";
  keeper.programStarted(console.segment(), "HOPPER1");
  keeper.flush();
  EXPECT_EQ(keeper.takeNewFailure(), "") << "the same failure is not said again";
}

// A state folder that has become read-only: the kept game is still found
// for the offer, and the first snapshot that cannot be written is said.
TEST(KeepingOnAFullDisk, AReadOnlyFolderOffersTheKeptGameAndSaysItIsNotKept) {
  ScratchHome home;
  SmallDisk disk(home.file(".local/state"));
  if (!disk.mounted()) GTEST_SKIP() << "no file system of its own can be mounted here";
  TestConsole console;
  console.record().returnFlag = kMoveReturned;  // pawns back from a move
  {
    SnapshotStore store(snapshotFolder());
    std::string why;
    ASSERT_TRUE(store.lock(&why)) << why;
    std::ofstream(store.path()) << "a kept game";
  }
  ASSERT_TRUE(disk.makeReadOnly());
  GameKeeping keeping(console.segment());
  EXPECT_EQ(keeping.notKept(), "");
  ASSERT_NE(keeping.keeper(), nullptr);
  EXPECT_TRUE(keeping.store()->load().unreadable()) << "the kept file is found";
  keeping.keeper()->programStarted(console.segment(), "PAWNS");
  keeping.keeper()->flush();
  EXPECT_EQ(notKeptNotice(keeping.keeper()->takeNewFailure()),
            "The game is not kept: read-only file system");
}

TEST(KeepingOnAFullDisk, TheNoticeGivesTheSystemsReason) {
  struct Case {
    const char* why;
    const char* notice;
  };
  for (const Case& c : {
           Case{"cannot write /s/pawns-parade/game.snapshot.tmp: No space left on device",
                "The game is not kept: no space left on device"},
           Case{"cannot rename /s/x: Read-only file system",
                "The game is not kept: read-only file system"},
           Case{"the disk is gone", "The game is not kept: the disk is gone"},
       })
    EXPECT_EQ(notKeptNotice(c.why), c.notice) << c.why;
}

}  // namespace
}  // namespace pp
