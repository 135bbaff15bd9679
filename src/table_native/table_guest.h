// A window at a table as a guest: it runs no game. It writes the host's
// frames into its own segment, so its renderer draws the host's pixels, and
// its tones into the segment's speaker queue; it sends its keys to the host,
// again until the host says they arrived. As the page's guest does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/segment.h"
#include "table/words.h"
#include "table_native/channel.h"
#include "table_native/playout.h"

namespace pp::table_native {

class TableGuest {
 public:
  // `segment` is this window's own; `channel` the device's line.
  TableGuest(Segment& segment, Channel& channel);

  // A key typed at this window goes to the host.
  void keyTyped(const KeyCode& key, std::int64_t now_us);
  // Reads what came, shows the frames due, sends what is due.
  void service(std::int64_t now_us);
  // When service() has something to do without a message; -1: never.
  std::int64_t nextService_us() const;

  // The table's lasting word for this device ("" for none) as the last
  // service() saw it: joining, the host away or gone, the relay reconnecting.
  std::string_view status() const { return status_; }
  // A word shown once ("Wait for your turn"); "" for none.
  std::string takeFlash() { return std::exchange(flash_, {}); }

  // Takes a seat (1 to 4) or gives it up (0).
  void take(int seat);
  int seat() const { return seat_; }
  int guestNumber() const { return guest_; }
  std::int64_t frameShown() const { return frame_; }
  // Keys sent that the host has not said it has.
  std::size_t unansweredKeys() const { return unanswered_.size(); }
  const Dropped& dropped() const { return channel_.dropped(); }
  // The seats as the host last sent them.
  const std::optional<table::Seats>& seats() const { return seats_; }

 private:
  void read(const Received& message, std::int64_t now_us);
  void hello(const Received& message, std::int64_t now_us);
  void welcome(const Received& message, const table::Welcome& body, std::int64_t now_us);
  void batch(table::Frames body, std::int64_t now_us);
  void showWhole(const table::Frame& frame);
  void show(const table::Frame& frame);
  void queueTones(const table::Frame& frame);
  void notice(table::NoticeCode code, std::int64_t now_us);
  void acked(std::uint32_t key);
  void join(std::int64_t now_us);
  void toHost(const table::Body& body, std::int64_t now_us);
  void resend(std::int64_t now_us);
  void askWhole(std::int64_t now_us);
  void relayStatus(bool connected, std::int64_t now_us);

  struct Unanswered {
    std::uint32_t number;
    std::array<std::uint8_t, 3> key;
    std::int64_t sent_us;
  };

  Segment& segment_;
  Channel& channel_;
  Playout playout_;
  std::optional<table::Session> host_;   // the welcoming host's session
  std::optional<table::Session> heard_;  // the host session last heard saying hello
  std::optional<table::Nonce> nonce_;    // of the join on its way
  std::uint64_t host_started_ms_ = 0;
  std::int64_t joined_us_ = -1'000'000'000;
  std::int64_t heard_us_ = 0;
  std::int64_t asked_us_ = -1'000'000'000;
  std::int64_t sent_us_ = -1'000'000'000;
  bool host_away_ = false;
  std::int64_t frame_ = -1;     // the last frame shown
  std::int64_t accepted_ = -1;  // the last frame shown or waiting to be
  std::uint32_t key_number_ = 0;
  std::vector<Unanswered> unanswered_;
  int seat_ = 0;
  int guest_ = 0;
  table::RelayState relay_ = table::RelayState::Connecting;
  std::optional<table::Seats> seats_;
  std::string_view status_ = table::kConnectingWord;
  std::string flash_;
};

}  // namespace pp::table_native
