// What a window's guest says of its table on a clock of the test's own: the
// host silent for a while is away, for half a minute gone, and heard again
// back; while the relay is gone it says so, however long, and once it is
// back the host's silence counts from then. The host here is a bare device
// on a real relay that answers the guest's join.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "bare_segment.h"
#include "relay_process.h"
#include "table/words.h"
#include "table_native/channel.h"
#include "table_native/table_guest.h"

namespace pp::table_native {
namespace {

constexpr std::int64_t kStart_us = 100'000'000;
constexpr std::int64_t kSecond_us = 1'000'000;

class TableGuestWords : public ::testing::Test {
 protected:
  void SetUp() override {
    if (natsServerPath().empty()) GTEST_SKIP() << "nats-server is not installed";
    relay_.emplace();
    DeviceKey key = DeviceKey::generate();
    const Table table = newHostedTable(key.publicKey());
    host_ = std::make_unique<Channel>(table, std::move(key), servers(), nullptr);
    host_->listen("g");
    device_ = std::make_unique<Channel>(table, DeviceKey::generate(), servers(), nullptr);
    guest_ = std::make_unique<TableGuest>(segment_.segment(), *device_);
  }

  std::vector<std::string> servers() const { return {relay_->natsUrl()}; }

  // Serves the guest at `now_us` on its clock, the relay in real time,
  // until it says `word`.
  void says(std::int64_t now_us, std::string_view word, const char* what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      guest_->service(now_us);
      if (guest_->status() == word) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << what << ": the guest says \"" << guest_->status() << "\", not \"" << word << '"';
  }

  // The host welcomes the guest's next join.
  void welcome(std::int64_t now_us) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      guest_->service(now_us);
      for (Channel::Event& event : host_->take()) {
        const auto* join = event.message ? std::get_if<table::Join>(&event.message->body) : nullptr;
        if (!join) continue;
        host_->send(sessionStream(event.message->session),
                    table::Welcome{join->nonce, 1, 0, 0, 1'800'000'000'000, host_->publicKey()},
                    event.message->session);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "no join reached the host";
  }

  void toGuests(const table::Body& body) { host_->send("h", body); }

  std::optional<RelayProcess> relay_;
  std::unique_ptr<Channel> host_;
  std::unique_ptr<Channel> device_;
  BareSegment segment_;
  std::unique_ptr<TableGuest> guest_;
};

TEST_F(TableGuestWords, AHostSilentForHalfAMinuteIsGoneAndOneHeardAgainIsBack) {
  says(kStart_us, table::kJoiningWord, "connected");
  welcome(kStart_us);
  says(kStart_us, "", "welcomed");
  says(kStart_us + 13 * kSecond_us, table::kHostAwayWord, "the host silent for 13 s");
  says(kStart_us + 31 * kSecond_us, table::kHostGoneWord, "the host silent for 31 s");
  toGuests(table::Hello{1'800'000'000'000, host_->publicKey()});
  says(kStart_us + 32 * kSecond_us, "", "the host heard again");
  toGuests(table::Away{});
  says(kStart_us + 32 * kSecond_us, table::kHostAwayWord, "the host said it is away");
  says(kStart_us + 63 * kSecond_us, table::kHostGoneWord, "away for 31 s");
}

TEST_F(TableGuestWords, WhileTheRelayIsGoneTheGuestSaysSoAndTheHostsSilenceCountsOnceItIsBack) {
  says(kStart_us, table::kJoiningWord, "connected");
  welcome(kStart_us);
  says(kStart_us, "", "welcomed");
  relay_->stop();
  says(kStart_us + kSecond_us, table::kReconnectingWord, "the relay gone");
  says(kStart_us + 60 * kSecond_us, table::kReconnectingWord, "the relay gone for a minute");
  relay_->start();
  const std::int64_t back_us = kStart_us + 61 * kSecond_us;
  says(back_us, "", "the relay back");
  says(back_us + 13 * kSecond_us, table::kHostAwayWord, "the host silent 13 s after");
}

}  // namespace
}  // namespace pp::table_native
