// The host's side of the table, as the page's host plays it.
#include "table_native/table_host.h"

#include <algorithm>
#include <exception>

#include "console/table_seats.h"
#include "table_native/table_link.h"

namespace pp::table_native {
namespace {

// The screen is looked at this often while it changes.
constexpr std::int64_t kFrame_us = 60'000;
// What changes goes out at once when a guest must see it: the answer to its
// key, and its turn waiting for its key. Else once the batch is this old:
// soon in a guest's turn, later in the turns the guests only watch.
constexpr std::int64_t kPlayingBatch_us = 300'000;
constexpr std::int64_t kWatchedBatch_us = 1'000'000;
// A guest key's answer is sent at once if it comes this soon.
constexpr std::int64_t kKeyAnswer_us = 1'000'000;
constexpr std::int64_t kAck_us = 200'000;
// Guests hear from the host at least this often.
constexpr std::int64_t kHello_us = 5'000'000;
constexpr std::int64_t kHelloAgain_us = 250'000;

KeyCode keyCodeOf(const std::array<std::uint8_t, 3>& key) {
  return KeyCode{key[0], {static_cast<char>(key[1]), static_cast<char>(key[2])}};
}

// What makes the screen worth a look.
std::uint64_t changeMark(const Segment& s) {
  return (std::uint64_t{s.video_generation.load()} << 32) ^
         (std::uint64_t{s.tones.tail.load()} << 16) ^ s.wait_changes.load() ^
         (std::uint64_t{s.chain_length.load()} << 48);
}

}  // namespace

TableHost::TableHost(Segment& segment, Channel& channel, std::int64_t started_ms)
    : segment_(segment), channel_(channel), started_ms_(started_ms) {
  channel_.listen("g");
  const std::int64_t now_us = monotonicMicros();
  sayHello(now_us);
  frame_due_us_ = now_us;
}

TableHost::~TableHost() {
  try {
    channel_.send("h", table::Away{});
  } catch (const std::exception&) {
    // Going anyway: the guests find the host away once its hellos stop.
  }
}

// ---- this window's keyboard ---------------------------------------------------

bool TableHost::takesKey(const KeyCode& key, std::int64_t now_us) {
  const int seat = tableTurnSeat(segment_);
  if (seat == 0) return false;
  if (guestsTurn()) {
    channel_.dropped().unseated += 1;
    flash_ = table::noticeWord(table::NoticeCode::WaitForTurn);
    return true;
  }
  letIn(seat, key, false, now_us);
  return true;
}

void TableHost::letIn(int seat, const KeyCode& key, bool from_guest, std::int64_t now_us) {
  pending_.push_back({seat, key, from_guest});
  deliver(now_us);
}

// One key at a time, when the game waits for one and the turn is still the
// seat's, so a key typed ahead never falls into the next turn.
void TableHost::deliver(std::int64_t now_us) {
  while (!pending_.empty() && waitsForKeyWithNoneQueued(segment_)) {
    const Pending next = pending_.front();
    pending_.pop_front();
    if (next.seat != tableTurnSeat(segment_)) {
      channel_.dropped().stale += 1;
      continue;
    }
    pushKey(segment_, next.key);
    if (next.from_guest) key_at_us_ = now_us;
  }
}

// ---- the screen ----------------------------------------------------------------

void TableHost::service(std::int64_t now_us) {
  for (Channel::Event& event : channel_.take()) {
    if (event.connected)
      relay_ = *event.connected ? table::RelayState::Connected : table::RelayState::Reconnecting;
    if (event.connected && *event.connected) {
      sayHello(now_us);
      showSeats(true, now_us);
    }
    if (event.message) read(*event.message, now_us);
  }
  deliver(now_us);
  const std::uint64_t mark = changeMark(segment_);
  if (!looked_ || mark != mark_) {
    if (frame_due_us_ < 0) frame_due_us_ = std::max(now_us, last_frame_us_ + kFrame_us);
  }
  if (frame_due_us_ >= 0 && now_us >= frame_due_us_) {
    mark_ = mark;
    looked_ = true;
    frame_due_us_ = -1;
    lookAtScreen(now_us);
    // A program that goes on drawing is looked at again.
    if (changeMark(segment_) != mark) frame_due_us_ = now_us + kFrame_us;
  }
  if (send_at_us_ >= 0 && now_us >= send_at_us_) sendHeld(now_us);
  if (now_us - last_sent_us_ >= kHello_us && outbox_.empty()) sayHello(now_us);
  if (seating_.tick(static_cast<double>(now_us) / 1000)) showSeats(true, now_us);
}

std::int64_t TableHost::nextService_us(std::int64_t now_us) const {
  std::int64_t next = last_sent_us_ + kHello_us;
  if (seating_.devices() > 0) next = std::min(next, now_us + 1'000'000);
  if (frame_due_us_ >= 0) next = std::min(next, frame_due_us_);
  if (send_at_us_ >= 0) next = std::min(next, send_at_us_);
  return next;
}

void TableHost::lookAtScreen(std::int64_t now_us) {
  last_frame_us_ = now_us;
  if (std::optional<table::Frame> frame = maker_.next(segment_, static_cast<double>(now_us)))
    hold(std::move(*frame));
  showSeats(false, now_us);
  sendWhenDue(now_us);
}

void TableHost::hold(table::Frame frame) {
  if (!outbox_.fits(frame)) sendHeld(monotonicMicros());
  outbox_.add(std::move(frame));
}

bool TableHost::keyAnswerHeld(std::int64_t now_us) const {
  return outbox_.frames() > 0 && now_us - key_at_us_ < kKeyAnswer_us;
}

bool TableHost::guestsTurn() const {
  return seating_.guestsTurn(gameSeats());
}

void TableHost::sendWhenDue(std::int64_t now_us) {
  if (outbox_.empty()) return;
  const bool guests_turn = guestsTurn();
  if (keyAnswerHeld(now_us) || (guests_turn && waitsForKeyWithNoneQueued(segment_)))
    sendHeld(now_us);
  else
    sendWithin(guests_turn ? kPlayingBatch_us : kWatchedBatch_us, now_us);
}

void TableHost::sendWithin(std::int64_t wait_us, std::int64_t now_us) {
  const std::int64_t at = now_us + wait_us;
  if (send_at_us_ >= 0 && send_at_us_ <= at) return;
  send_at_us_ = at;
}

// Everything held, as one message to every guest.
void TableHost::sendHeld(std::int64_t now_us) {
  send_at_us_ = -1;
  if (outbox_.empty()) return;
  const bool catch_up = keyAnswerHeld(now_us);
  if (catch_up) key_at_us_ = -1'000'000'000;
  last_sent_us_ = now_us;
  channel_.send("h", outbox_.take(catch_up));
}

void TableHost::sayHello(std::int64_t now_us) {
  last_sent_us_ = now_us;
  channel_.send("h", table::Hello{static_cast<std::uint64_t>(started_ms_), channel_.publicKey()});
}

// ---- seats ---------------------------------------------------------------------

table::GameSeats TableHost::gameSeats() const {
  table::GameSeats game;
  const int count = tableSeatCount(segment_);
  for (int seat = 1; seat <= count; ++seat)
    game.seats.push_back({tableSeatName(segment_, seat), tableSeatIsComputer(segment_, seat)});
  game.turn = static_cast<std::uint8_t>(count ? tableTurnSeat(segment_) : 0);
  return game;
}

void TableHost::showSeats(bool force, std::int64_t now_us) {
  table::Seats state = seating_.seats(gameSeats());
  if (!force && seats_shown_ == state) return;
  seats_shown_ = state;
  outbox_.setSeats(std::move(state));
  if (force) sendHeld(now_us);
}

// ---- the guests' messages ------------------------------------------------------

void TableHost::read(const Received& message, std::int64_t now_us) {
  if (const auto* body = std::get_if<table::Join>(&message.body)) {
    join(message, *body, now_us);
    return;
  }
  // Anything else names this host's session and comes from the session the
  // device sits at the table from.
  const double now_ms = static_cast<double>(now_us) / 1000;
  if (message.peer != channel_.session() ||
      !seating_.heard(message.device, message.session, now_ms)) {
    channel_.dropped().stale += 1;
    // A device this host has let go of (gone too long) joins again.
    if (message.peer == channel_.session() && seating_.letGoOf(message.device))
      toSession(message.session, table::Notice{table::NoticeCode::JoinAgain});
    return;
  }
  if (const auto* key = std::get_if<table::Key>(&message.body)) {
    keyFrom(message, *key, now_us);
  } else if (const auto* take = std::get_if<table::Take>(&message.body)) {
    takeAsked(message, take->seat);
  } else if (std::holds_alternative<table::Ask>(message.body)) {
    sendWhole(message.session, now_us);
  } else if (const auto* leaving = std::get_if<table::Bye>(&message.body)) {
    seating_.bye(message.device, leaving->for_good, now_ms);
    if (leaving->for_good) showSeats(true, now_us);
  } else if (!std::holds_alternative<table::Ping>(message.body)) {
    channel_.dropped().malformed += 1;
  }
}

// A join counts only when it answers this host's session: a recording of an
// older join names a session that is gone.
void TableHost::join(const Received& message, const table::Join& body, std::int64_t now_us) {
  if (message.peer != channel_.session()) {
    channel_.dropped().stale += 1;
    // A guest that has not heard this session yet learns it at once.
    if (message.peer == table::Session{} && now_us - hello_asked_us_ > kHelloAgain_us) {
      hello_asked_us_ = now_us;
      sayHello(now_us);
    }
    return;
  }
  const std::optional<table::Seating::Welcomed> welcomed = seating_.join(
      message.device, message.session, body.seat, gameSeats(), static_cast<double>(now_us) / 1000);
  if (!welcomed) {
    channel_.dropped().stale += 1;
    return;
  }
  channel_.bind(message.device, body.device_key);
  toSession(message.session,
            table::Welcome{body.nonce, welcomed->guest, welcomed->seat, welcomed->keys,
                           static_cast<std::uint64_t>(started_ms_), channel_.publicKey()});
  sendWhole(message.session, now_us);
  showSeats(true, now_us);
}

void TableHost::toSession(const table::Session& session, const table::Body& body) {
  channel_.send(sessionStream(session), body, session);
}

void TableHost::sendWhole(const table::Session& session, std::int64_t now_us) {
  if (maker_.number() == 0) lookAtScreen(now_us);
  if (std::optional<table::Frame> whole = maker_.whole(static_cast<double>(now_us)))
    toSession(session, *whole);
}

void TableHost::takeAsked(const Received& message, int seat) {
  if (!seating_.take(message.device, static_cast<std::uint8_t>(seat), gameSeats()))
    toSession(message.session, table::Notice{table::NoticeCode::SeatTaken});
  showSeats(true, monotonicMicros());
}

void TableHost::keyFrom(const Received& message, const table::Key& body, std::int64_t now_us) {
  const table::Seating::KeyVerdict verdict =
      seating_.key(message.device, body.number, body.key, gameSeats());
  switch (verdict.verdict) {
    case table::Seating::Verdict::Repeated:
      toSession(message.session, table::KeysArrived{verdict.acked});
      break;
    case table::Seating::Verdict::Early:
      // One missing is sent again with those after it.
      break;
    case table::Seating::Verdict::NotYourTurn:
      channel_.dropped().unseated += 1;
      refuseKey(message.session, verdict.acked, table::NoticeCode::WaitForTurn);
      break;
    case table::Seating::Verdict::HostEndsGame:
      refuseKey(message.session, verdict.acked, table::NoticeCode::HostEndsGame);
      break;
    case table::Seating::Verdict::LetIn:
      // The ack goes with the key's answer, or alone if that is slow.
      outbox_.ack(verdict.guest, verdict.acked);
      sendWithin(kAck_us, now_us);
      letIn(tableTurnSeat(segment_), keyCodeOf(body.key), true, now_us);
      break;
  }
}

void TableHost::refuseKey(const table::Session& session, std::uint32_t acked,
                          table::NoticeCode code) {
  toSession(session, table::KeysArrived{acked});
  toSession(session, table::Notice{code});
}

}  // namespace pp::table_native
