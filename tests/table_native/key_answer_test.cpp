// A window's host answers a guest's key with the first frame that shows the
// game's answer, at once: not with the frame of the state alone that comes
// when the program takes the key, before it draws. The game here is the
// test's own, a program acted on a segment, and the host runs on the test's
// clock, which moves on far less than any batch's time, so whatever the host
// sends was sent at once. A watcher on the relay reads what it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "bare_segment.h"
#include "relay_process.h"
#include "table_native/channel.h"
#include "table_native/table_guest.h"
#include "table_native/table_host.h"

namespace pp::table_native {
namespace {

constexpr int kGuestSeat = 2;
constexpr std::int64_t kMoment_us = 1'000;

void waitFor(Segment& s, bool waiting) {
  s.waiting_for_key.store(waiting ? 1 : 0);
  s.wait_changes.fetch_add(1);
}

// Ann and Bob's game in Bob's turn, its program waiting for his key.
void startGame(Segment& s) {
  s.game.playerCount = 2;
  s.game.currentPlayer = kGuestSeat;
  s.game.playerName[0].assign("ANN");
  s.game.playerName[1].assign("BOB");
  std::strcpy(s.chain_log[0].text, "PAWNS");
  s.chain_length.store(1);
  waitFor(s, true);
}

// What the program does after it took the key.
enum class Answer { Draws, WaitsAgain };

class TableHostKeyAnswer : public ::testing::TestWithParam<Answer> {
 protected:
  void SetUp() override {
    if (natsServerPath().empty()) GTEST_SKIP() << "nats-server is not installed";
    relay_.emplace();
    DeviceKey key = DeviceKey::generate();
    const Table table = newHostedTable(key.publicKey());
    const table::Device host_device = deviceOf(key.publicKey());
    const table::PublicKey host_key = key.publicKey();
    host_channel_ = std::make_unique<Channel>(table, std::move(key), servers(), nullptr);
    guest_channel_ = std::make_unique<Channel>(table, DeviceKey::generate(), servers(), nullptr);
    watcher_ = std::make_unique<Channel>(table, DeviceKey::generate(), servers(), nullptr);
    watcher_->bind(host_device, host_key);
    watcher_->listen("h");
    startGame(game_.segment());
    now_us_ = monotonicMicros();
    host_ = std::make_unique<TableHost>(game_.segment(), *host_channel_, 1'800'000'000'000);
    guest_ = std::make_unique<TableGuest>(guest_screen_.segment(), *guest_channel_);
  }

  std::vector<std::string> servers() const { return {relay_->natsUrl()}; }

  // The host on the test's clock, the guest and the relay in real time,
  // until `done`.
  void serve(const std::function<bool()>& done, const char* what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      host_->service(now_us_);
      guest_->service(monotonicMicros());
      for (Channel::Event& event : watcher_->take())
        if (event.message)
          if (auto* frames = std::get_if<table::Frames>(&event.message->body))
            batches_.push_back(std::move(*frames));
      if (done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "timed out: " << what;
  }

  // The guest in Bob's seat, all the host held sent, and a while later.
  void seatTheGuest() {
    serve([this] { return guest_->status().empty() && guest_->frameShown() >= 0; },
          "the guest at the table");
    guest_->take(kGuestSeat);
    serve([this] { return guest_->seat() == kGuestSeat; }, "the guest's seat");
    now_us_ += 2'000'000;
    host_->service(now_us_);
    now_us_ += 2'000'000;
  }

  // The batch that says the guest's key arrived.
  const table::Frames* keysAnswer() const {
    const auto acked = std::find_if(batches_.begin(), batches_.end(),
                                    [](const table::Frames& b) { return !b.acks.empty(); });
    return acked == batches_.end() ? nullptr : &*acked;
  }

  std::optional<RelayProcess> relay_;
  std::unique_ptr<Channel> host_channel_;
  std::unique_ptr<Channel> guest_channel_;
  std::unique_ptr<Channel> watcher_;
  BareSegment game_;
  BareSegment guest_screen_;
  std::int64_t now_us_ = 0;
  std::unique_ptr<TableHost> host_;
  std::unique_ptr<TableGuest> guest_;
  std::vector<table::Frames> batches_;
};

TEST_P(TableHostKeyAnswer, TheKeysAnswerShowsWhatTheProgramDidWithIt) {
  seatTheGuest();
  if (HasFatalFailure()) return;
  Segment& game = game_.segment();
  guest_->keyTyped(KeyCode{1, {' ', 0}}, monotonicMicros());
  serve([&game] { return !game.keys.empty(); }, "the guest's key reaching the game");
  if (HasFatalFailure()) return;

  KeyCode taken{};
  ASSERT_TRUE(game.keys.pop(taken));
  waitFor(game, false);
  now_us_ += kMoment_us;
  host_->service(now_us_);
  if (GetParam() == Answer::Draws) {
    game.screen.cells[12][40] = TextCell{'*', 14, 1, 0};
    markPictureChanged(game);
  } else {
    waitFor(game, true);
  }
  now_us_ += kMoment_us;
  serve([this] { return keysAnswer() != nullptr; }, "the key's answer");
  if (HasFatalFailure()) return;

  const table::Frames& answer = *keysAnswer();
  EXPECT_TRUE(answer.catch_up);
  ASSERT_FALSE(answer.frames.empty());
  if (GetParam() == Answer::Draws) {
    EXPECT_TRUE(std::any_of(answer.frames.begin(), answer.frames.end(), [](const table::Frame& f) {
      return !f.rectangles.empty();
    })) << "the answer does not show the drawing";
  } else {
    const std::optional<table::GameState>& state = answer.frames.back().state;
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->waiting) << "the answer does not show the game waiting again";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TableHostKeyAnswer,
                         ::testing::Values(Answer::Draws, Answer::WaitsAgain),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                           return info.param == Answer::Draws ? "Draws" : "WaitsAgain";
                         });

}  // namespace
}  // namespace pp::table_native
