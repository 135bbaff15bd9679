// A window at a table as its host: the chain of programs runs as always;
// the table sends the screen's changes and tones to the guests, keeps who
// holds which seat, and lets a key into the game only from the device
// holding the seat whose turn it is. As the page's host does.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/segment.h"
#include "table/frames.h"
#include "table/outbox.h"
#include "table/seating.h"
#include "table/words.h"
#include "table_native/channel.h"

namespace pp::table_native {

class TableHost {
 public:
  // `segment` is the game's; `channel` this window's line, whose device is
  // the table's host.
  TableHost(Segment& segment, Channel& channel, std::int64_t started_ms);
  // The guests hear that the host has gone.
  ~TableHost();
  TableHost(const TableHost&) = delete;
  TableHost& operator=(const TableHost&) = delete;

  // A key typed at this window: false when it is the game's as without a
  // table; true when the table took it (let in for the seat whose turn it
  // is, or kept from the game in a guest's turn).
  bool takesKey(const KeyCode& key, std::int64_t now_us);
  void service(std::int64_t now_us);
  std::int64_t nextService_us(std::int64_t now_us) const;
  std::string takeFlash() { return std::exchange(flash_, {}); }
  // The table's lasting word for this device ("" for none): the relay's.
  std::string_view status() const { return table::relayWord(relay_); }

  int guests() const { return static_cast<int>(seating_.devices()); }
  // What tests and the benchmark read.
  std::uint32_t frameNumber() const { return maker_.number(); }
  // Keys let in that wait for the game to ask for one.
  std::size_t keysPending() const { return pending_.size(); }
  const Dropped& dropped() const { return channel_.dropped(); }

 private:
  struct Pending {
    int seat;
    KeyCode key;
    bool from_guest;
  };

  void read(const Received& message, std::int64_t now_us);
  void join(const Received& message, const table::Join& body, std::int64_t now_us);
  void keyFrom(const Received& message, const table::Key& body, std::int64_t now_us);
  void takeAsked(const Received& message, int seat);
  void refuseKey(const table::Session& session, std::uint32_t acked, table::NoticeCode code);
  void toSession(const table::Session& session, const table::Body& body);
  void sendWhole(const table::Session& session, std::int64_t now_us);
  void sayHello(std::int64_t now_us);

  void letIn(int seat, const KeyCode& key, bool from_guest, std::int64_t now_us);
  void deliver(std::int64_t now_us);
  void lookAtScreen(std::int64_t now_us);
  void hold(table::Frame frame);
  void sendWhenDue(std::int64_t now_us);
  void sendWithin(std::int64_t wait_us, std::int64_t now_us);
  void sendHeld(std::int64_t now_us);
  bool keyAnswerHeld(std::int64_t now_us) const;
  bool guestsTurn() const;

  // Whose turn it is, the seats' names and the computer's, from the game.
  table::GameSeats gameSeats() const;
  void showSeats(bool force, std::int64_t now_us);

  Segment& segment_;
  Channel& channel_;
  std::int64_t started_ms_;
  table::FrameMaker maker_;
  table::Seating seating_;
  std::deque<Pending> pending_;
  std::uint64_t mark_ = 0;
  bool looked_ = false;
  std::int64_t frame_due_us_ = -1;
  std::int64_t last_frame_us_ = -1'000'000'000;
  table::Outbox outbox_;
  std::int64_t send_at_us_ = -1;
  std::int64_t last_sent_us_ = -1'000'000'000;
  std::int64_t key_at_us_ = -1'000'000'000;
  std::int64_t hello_asked_us_ = -1'000'000'000;
  std::optional<table::Seats> seats_shown_;
  std::string flash_;
  table::RelayState relay_ = table::RelayState::Connecting;
};

}  // namespace pp::table_native
