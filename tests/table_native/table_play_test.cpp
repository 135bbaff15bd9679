// A window's host and a window's guest at one table over a real relay: the
// host's game is the real programs on the test console, the guest's screen a
// segment of its own. The guest holds a seat and plays its turns with keys
// it sends; at every turn box its picture is the host's, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "bare_segment.h"
#include "console/table_seats.h"
#include "relay_process.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"
#include "table_native/channel.h"
#include "table_native/table_guest.h"
#include "table_native/table_host.h"
#include "testing/test_console.h"

namespace pp::table_native {
namespace {

constexpr int kGuestSeat = 2;

KeyCode keyOf(char c) {
  return KeyCode{1, {c, 0}};
}

class TableAtTwoWindows : public ::testing::Test {
 protected:
  // A machine without nats-server (a package's build) skips these.
  void SetUp() override {
    if (natsServerPath().empty()) GTEST_SKIP() << "nats-server is not installed";
    relay_.emplace();
    DeviceKey key = DeviceKey::generate();
    table_ = newHostedTable(key.publicKey());
    host_channel_ = std::make_unique<Channel>(table_, std::move(key), servers(), nullptr);
    guest_channel_ = std::make_unique<Channel>(table_, DeviceKey::generate(), servers(), nullptr);
    console_.start("PAWNS", folder_.str());
    console_.runUntilIdle();
    host_ = std::make_unique<TableHost>(console_.segment(), *host_channel_, 1'800'000'000'000);
    guest_ = std::make_unique<TableGuest>(guest_segment_.segment(), *guest_channel_);
  }

  std::vector<std::string> servers() const { return {relay_->natsUrl()}; }

  // Runs the host's game, both tables and the relay between them until
  // `done`, or fails after `timeout`.
  void pump(const std::function<bool()>& done, const char* what,
            std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      host_->service(monotonicMicros());
      console_.runUntilIdle();
      host_->service(monotonicMicros());
      guest_->service(monotonicMicros());
      if (done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "timed out: " << what << " (frames: host " << host_->frameNumber() << ", guest "
           << guest_->frameShown() << "; modes " << int(console_.segment().screen.mode) << " "
           << int(guest_segment_.segment().screen.mode) << ")";
  }

  // The key reached the game and the game waits again.
  bool settled() {
    return guest_->unansweredKeys() == 0 && host_->keysPending() == 0 &&
           waitsForKeyWithNoneQueued(console_.segment());
  }

  // A key of the seat whose turn it is, from the device that holds it.
  void press(char c) {
    const int seat = tableTurnSeat(console_.segment());
    if (seat == kGuestSeat)
      guest_->keyTyped(keyOf(c), monotonicMicros());
    else if (!host_->takesKey(keyOf(c), monotonicMicros()))
      console_.pressKeys(std::string(1, c));
    pump([this] { return settled(); }, "a key reaching the game");
  }

  bool samePicture() {
    const Screen& host = console_.segment().screen;
    const Screen& guest = guest_segment_.segment().screen;
    // What the mode shows: the other mode's memory is not sent.
    const bool same = host.mode == ScreenMode::Graphics
                          ? std::memcmp(host.pixels, guest.pixels, sizeof host.pixels) == 0
                          : std::memcmp(host.cells, guest.cells, sizeof host.cells) == 0;
    return guest_->frameShown() == host_->frameNumber() && host.mode == guest.mode && same;
  }

  // The game set up for Ann at the host's keyboard and Bob at the guest's.
  void setUp() {
    pump([this] { return guest_->frameShown() >= 0; }, "the guest's first picture");
    ScriptedPlayer setup(console_, PlayStyle{.players = 2, .names = {"Ann", "Bob"}}, 1);
    ASSERT_TRUE(setup.playUntil(Prompt::TurnBox)) << setup.failure();
    guest_->take(kGuestSeat);
    pump([this] { return guest_->seat() == kGuestSeat; }, "the guest's seat");
  }

  std::optional<RelayProcess> relay_;
  TempFolder folder_;
  TestConsole console_{1};
  Table table_;
  std::unique_ptr<Channel> host_channel_;
  std::unique_ptr<Channel> guest_channel_;
  BareSegment guest_segment_;
  std::unique_ptr<TableHost> host_;
  std::unique_ptr<TableGuest> guest_;
};

TEST_F(TableAtTwoWindows, AWholeGameWithTheGuestsPictureTheHostsAtEveryTurnBox) {
  setUp();
  int turn_boxes = 0;
  int guest_turns = 0;
  while (!isWonGame(console_.record().winnerCode) && turn_boxes < 400) {
    const Prompt prompt = recognisePrompt(console_);
    if (prompt == Prompt::TurnBox) {
      pump([this] { return samePicture(); }, "the guest's picture of the turn box",
           std::chrono::seconds(10));
      ++turn_boxes;
      if (tableTurnSeat(console_.segment()) == kGuestSeat) ++guest_turns;
    }
    if (prompt == Prompt::PieceChoice || prompt == Prompt::MoveChoice) {
      int letter = 0;
      while (letter < 3 && !canMove(console_.record(), letter)) ++letter;
      press(static_cast<char>('A' + letter));
      press('\r');
    } else {
      press(' ');
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(isWonGame(console_.record().winnerCode));
  EXPECT_GT(guest_turns, 10);
  pump([this] { return samePicture(); }, "the guest's picture of the congratulations");
  const Dropped& dropped = host_->dropped();
  EXPECT_EQ(dropped.malformed + dropped.unauthentic + dropped.replayed, 0);
  const Dropped& guest_dropped = guest_->dropped();
  EXPECT_EQ(guest_dropped.malformed, 0);
  EXPECT_EQ(guest_dropped.unauthentic, 0);
  EXPECT_EQ(guest_dropped.replayed, 0);
}

TEST_F(TableAtTwoWindows, TheGuestComesBackToItsSeatAfterTheRelayRestarts) {
  setUp();
  relay_->stop();
  pump([this] { return guest_->status() == table::kReconnectingWord; },
       "the guest seeing the relay go");
  relay_->start();
  pump([this] { return guest_->status().empty(); }, "the guest back at the table");
  // Its turn comes, and its keys reach the game again.
  while (tableTurnSeat(console_.segment()) != kGuestSeat ||
         recognisePrompt(console_) != Prompt::TurnBox) {
    if (recognisePrompt(console_) == Prompt::PieceChoice) {
      press('A');
      press('\r');
    } else {
      press(' ');
    }
    if (HasFatalFailure()) return;
  }
  const std::uint32_t frames = host_->frameNumber();
  press(' ');
  EXPECT_GT(host_->frameNumber(), frames);
  EXPECT_EQ(guest_->seat(), kGuestSeat);
  pump([this] { return samePicture(); }, "the guest's picture after its key");
}

}  // namespace
}  // namespace pp::table_native
