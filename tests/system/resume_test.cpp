// Games of the five real programs interrupted at each kind of point and
// resumed from the snapshot the console kept, against the same game played
// on; and what keeps no snapshot or removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "keeping/first_program.h"
#include "keeping/watch.h"
#include "runtime/record_codes.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"

namespace pp {
namespace {

// A console whose snapshots are kept in a scratch state folder.
struct KeptConsole {
  explicit KeptConsole(const std::string& state_folder, std::uint64_t seed)
      : store(state_folder), console(seed) {
    std::string why;
    if (!store.lock(&why)) ADD_FAILURE() << why;
    console.keepSnapshots(&keeper);
  }
  SnapshotStore store;
  SnapshotKeeper keeper{store};
  TestConsole console;
};

// The first prompt a program showed after its start, and the console then.
struct FirstScreen {
  Prompt prompt = Prompt::Unknown;
  std::optional<Snapshot> screen;
};

PlayStyle twoPlayers(double bad_answer_rate) {
  PlayStyle style;
  style.bad_answer_rate = bad_answer_rate;
  return style;
}

struct InterruptCase {
  const char* name;
  Prompt at;
  int after_hand_overs;
  PlayStyle style;
  std::uint64_t seed;
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
  *out << c.name;
}

class Interrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupted, ResumedGoesOnAsTheGameDidAndEndsWithoutASnapshot) {
  const InterruptCase& c = GetParam();
  ScratchHome home;
  TempFolder work;
  const std::string state = snapshotFolder();
  FirstScreen after_last_start;
  {
    KeptConsole kept(state, c.seed);
    ScriptedPlayer player(kept.console, c.style, c.seed);
    std::uint32_t starts_seen = 0;
    player.watchPrompts([&](Prompt prompt) {
      const std::uint32_t starts = kept.console.segment().chain_length.load();
      if (starts == starts_seen) return;
      starts_seen = starts;
      after_last_start = FirstScreen{prompt, kept.console.takeSnapshot()};
    });
    kept.console.start("PAWNS", work.str());
    ASSERT_TRUE(player.playUntil(c.at, c.after_hand_overs)) << player.failure();
    // The window goes here, with the program waiting at its prompt.
  }

  KeptConsole resumed(state, c.seed);
  const SnapshotStore::Found found = resumed.store.load();
  ASSERT_TRUE(found.snapshot) << found.problem;
  ASSERT_TRUE(after_last_start.screen);
  EXPECT_EQ(found.snapshot->program, after_last_start.screen->program);
  resumed.console.restoreSnapshot(*found.snapshot);
  resumed.console.start(found.snapshot->program, work.str());
  ASSERT_EQ(resumed.console.runUntilIdle(), TestConsole::State::WaitingForKey);
  EXPECT_EQ(promptName(recognisePrompt(resumed.console)), promptName(after_last_start.prompt));
  // The same record, the same picture, the same mode, cursor and colours.
  EXPECT_TRUE(resumed.console.takeSnapshot() == *after_last_start.screen);

  ScriptedPlayer player(resumed.console, c.style, c.seed + 1);
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  EXPECT_FALSE(resumed.store.load().snapshot) << "a finished game leaves its snapshot";
  EXPECT_FALSE(resumed.store.load().unreadable());
}

INSTANTIATE_TEST_SUITE_P(
    AtEachKindOfPoint, Interrupted,
    ::testing::Values(InterruptCase{"TurnBox", Prompt::TurnBox, 6, twoPlayers(0), 31},
                      InterruptCase{"PieceChoice", Prompt::PieceChoice, 6, twoPlayers(0), 32},
                      InterruptCase{"RefusalInsideAMoveProgram", Prompt::Refusal, 0,
                                    twoPlayers(0.5), 33}),
    [](const auto& info) { return std::string(info.param.name); });

// A game closed at its congratulations is over: nothing of it is offered, so
// its winning move cannot be played again. A won game that an earlier version
// kept goes at the next start, unoffered.
TEST(Snapshots, AGameClosedAtItsCongratulationsIsNotOffered) {
  ScratchHome home;
  TempFolder work;
  const std::string state = snapshotFolder();
  std::optional<Snapshot> won;
  {
    KeptConsole kept(state, 34);
    ScriptedPlayer player(kept.console, twoPlayers(0), 34);
    kept.console.start("PAWNS", work.str());
    ASSERT_TRUE(player.playUntil(Prompt::Congratulations)) << player.failure();
    won = kept.console.takeSnapshot();
  }
  SnapshotStore store(state);
  EXPECT_FALSE(store.load().any()) << "the won game is kept";

  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  ASSERT_TRUE(store.write(*won, &why)) << why;
  TestConsole offer(35);
  offer.attachHere();
  EXPECT_EQ(offerKeptGame(offer.segment()), "PAWNS");
  EXPECT_FALSE(std::filesystem::exists(store.path())) << "the won game stays on disk";
}

TEST(Snapshots, TitleMenuAndSetupKeepNoneTheFirstMoveDoesAndTheEndScreenRemovesIt) {
  ScratchHome home;
  TempFolder work;
  KeptConsole kept(snapshotFolder(), 41);
  PlayStyle style = twoPlayers(0);
  style.quit_at_turn = 8;
  ScriptedPlayer player(kept.console, style, 41);
  kept.console.start("PAWNS", work.str());
  ASSERT_TRUE(player.playUntil(Prompt::PieceChoice));
  EXPECT_FALSE(kept.store.load().snapshot) << "a snapshot before the first move";
  ASSERT_TRUE(player.playUntil(Prompt::TurnBox, 1));
  const SnapshotStore::Found found = kept.store.load();
  ASSERT_TRUE(found.snapshot);
  // Kept as the move program handed back.
  EXPECT_EQ(found.snapshot->program, "PAWNS");
  EXPECT_EQ(found.snapshot->record.returnFlag, kMoveReturned);
  // ESC at the eighth turn box quits through the end screen.
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  EXPECT_FALSE(kept.store.load().snapshot);
}

// The window's way: the watch holds each program at its start for the copy
// and lets it go on; the keeper writes in its own thread.
TEST(Snapshots, TheWatchKeepsWhatEachProgramFoundAtItsStart) {
  ScratchHome home;
  TempFolder work;
  SnapshotStore store(snapshotFolder());
  std::string why;
  ASSERT_TRUE(store.lock(&why)) << why;
  SnapshotKeeper keeper(store);
  TestConsole console(61);
  GameRecord& r = console.record();
  r.playerCount = 2;
  r.playerName[0].assign("Ann");
  r.playerName[1].assign("Bob");
  r.currentPlayer = 2;
  r.diceValue = 5;
  r.returnFlag = kMoveReturned;
  r.piecePosition[pieceIndex(1, 0)] = kEntrySquare + 5;
  SnapshotWatch watch(console.segment(), keeper);
  console.start("PAWNS", work.str());
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
  keeper.flush();
  SnapshotStore::Found found = store.load();
  ASSERT_TRUE(found.snapshot) << "pawns back from a move starts a kept game";
  EXPECT_EQ(found.snapshot->record.currentPlayer, 2)
      << "the copy was taken after pawns began its turn";
  console.pressKeys(" ");
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
  console.typeLine("A");
  ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
  ASSERT_EQ(console.chain(), (std::vector<std::string>{"PAWNS", "HOPPER1", "PAWNS"}));
  keeper.flush();
  found = store.load();
  ASSERT_TRUE(found.snapshot);
  EXPECT_EQ(found.snapshot->program, "PAWNS");
  EXPECT_EQ(found.snapshot->record.currentPlayer, 1);
  EXPECT_EQ(found.snapshot->record.piecePosition[pieceIndex(1, 0)],
            console.record().piecePosition[pieceIndex(1, 0)]);
  EXPECT_NE(console.record().piecePosition[pieceIndex(1, 0)], kEntrySquare + 5);
}

// The console killed at any moment between two hand-overs, the writer of the
// snapshot with it, leaves a whole snapshot.
TEST(Snapshots, TheConsoleKilledBetweenHandOversLeavesAWholeSnapshot) {
  for (int delay_ms : {0, 3, 7, 15, 40}) {
    ScratchHome home;
    TempFolder work;
    const std::string state = snapshotFolder();
    const pid_t host = fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
      setpgid(0, 0);  // the programs it starts go with it
      {
        KeptConsole kept(state, 50 + delay_ms);
        ScriptedPlayer player(kept.console, twoPlayers(0.1), 50 + delay_ms);
        kept.console.start("PAWNS", work.str());
        player.playToTheEnd();
      }
      _exit(0);
    }
    setpgid(host, host);
    const std::string path = state + "/" + SnapshotStore::kFileName;
    for (int waited_ms = 0; access(path.c_str(), F_OK) != 0 && waited_ms < 20000; ++waited_ms)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(-host, SIGKILL);
    waitpid(host, nullptr, 0);
    SnapshotStore store(state);
    const SnapshotStore::Found found = store.load();
    EXPECT_TRUE(found.snapshot) << "killed after " << delay_ms << " ms: " << found.problem;
  }
}

}  // namespace
}  // namespace pp
