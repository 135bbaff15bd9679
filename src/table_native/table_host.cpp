// The host's side of the table, as the page's host plays it.
#include "table_native/table_host.h"

#include <algorithm>
#include <exception>

#include "console/table_seats.h"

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
constexpr std::int64_t kGoneAfter_us = 20'000'000;
constexpr std::int64_t kLeavingGrace_us = 10'000'000;
constexpr std::size_t kMaxBatchFrames = 64;
// Kept well under the relay's payload limit, however badly the frames deflate.
constexpr std::size_t kMaxBatchBytes = 48 * 1024;
constexpr char kEscape = 27;

std::string streamOf(const table::Session& session) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "d.";
  for (std::uint8_t b : session) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// About what a frame takes in the message, before it is deflated.
std::size_t frameBytes(const table::Frame& frame) {
  std::size_t bytes = 20 + 12 * frame.tones.size();
  for (const table::Rectangle& r : frame.rectangles) bytes += 8 + r.bytes.size();
  if (frame.state) bytes += frame.state->record.size() + frame.state->program.size() + 4;
  return bytes;
}

bool isEscape(const KeyCode& key) {
  return key.length == 1 && key.bytes[0] == kEscape;
}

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
    flash_ = "Wait for your turn";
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
  dropGone(now_us);
}

std::int64_t TableHost::nextService_us(std::int64_t now_us) const {
  std::int64_t next = last_sent_us_ + kHello_us;
  if (!devices_.empty()) next = std::min(next, now_us + 1'000'000);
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
  const std::size_t bytes = frameBytes(frame);
  if (!outbox_.frames.empty() &&
      (outbox_.frames.size() >= kMaxBatchFrames || outbox_.bytes + bytes > kMaxBatchBytes))
    sendHeld(monotonicMicros());
  outbox_.bytes += bytes;
  outbox_.frames.push_back(std::move(frame));
}

bool TableHost::keyAnswerHeld(std::int64_t now_us) const {
  return !outbox_.frames.empty() && now_us - key_at_us_ < kKeyAnswer_us;
}

bool TableHost::guestsTurn() const {
  const int seat = tableTurnSeat(segment_);
  return seat != 0 && holders_.contains(seat) && !tableSeatIsComputer(segment_, seat);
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
  table::Frames body;
  body.frames = std::move(outbox_.frames);
  body.catch_up = catch_up;
  body.seats = std::move(outbox_.seats);
  for (const auto& [guest, key] : outbox_.acks)
    body.acks.push_back({static_cast<std::uint8_t>(guest), key});
  outbox_ = Outbox{};
  last_sent_us_ = now_us;
  channel_.send("h", body);
}

void TableHost::sayHello(std::int64_t now_us) {
  last_sent_us_ = now_us;
  channel_.send("h", table::Hello{static_cast<std::uint64_t>(started_ms_), channel_.publicKey()});
}

// ---- seats ---------------------------------------------------------------------

table::Seats TableHost::seats() {
  table::Seats state;
  const int count = tableSeatCount(segment_);
  for (int seat = 1; seat <= count; ++seat) {
    const std::string name = tableSeatName(segment_, seat);
    const bool computer = tableSeatIsComputer(segment_, seat);
    // A new game with another name (or a computer) there frees the seat.
    if (holders_.contains(seat)) {
      std::string& held_name = holder_names_[seat];
      if (computer || (!held_name.empty() && held_name != name)) {
        holders_.erase(seat);
        holder_names_.erase(seat);
      } else {
        held_name = name;
      }
    }
    const auto holder = holders_.find(seat);
    const int guest = holder == holders_.end() ? 0 : devices_.at(holder->second).number;
    state.seats.push_back({computer ? table::SeatKind::Computer
                           : guest  ? table::SeatKind::Guest
                                    : table::SeatKind::Open,
                           static_cast<std::uint8_t>(guest), name});
  }
  state.turn = static_cast<std::uint8_t>(count ? tableTurnSeat(segment_) : 0);
  return state;
}

void TableHost::showSeats(bool force, std::int64_t now_us) {
  table::Seats state = seats();
  if (!force && seats_shown_ == state) return;
  seats_shown_ = state;
  outbox_.seats = std::move(state);
  if (force) sendHeld(now_us);
}

int TableHost::seatOf(const table::Device& device) const {
  for (const auto& [seat, holder] : holders_)
    if (holder == device) return seat;
  return 0;
}

void TableHost::release(const table::Device& device) {
  const int seat = seatOf(device);
  if (seat == 0) return;
  holders_.erase(seat);
  holder_names_.erase(seat);
}

bool TableHost::take(const table::Device& device, int seat) {
  const int count = tableSeatCount(segment_);
  const auto holder = holders_.find(seat);
  if (holder != holders_.end()) return holder->second == device;
  if (count > 0 && (seat > count || tableSeatIsComputer(segment_, seat))) return false;
  release(device);
  holders_[seat] = device;
  holder_names_[seat] = "";
  return true;
}

void TableHost::dropGone(std::int64_t now_us) {
  bool changed = false;
  for (auto it = devices_.begin(); it != devices_.end();) {
    const Guest& guest = it->second;
    const bool gone = now_us - guest.last_seen_us > kGoneAfter_us ||
                      (guest.leaving_us != 0 && now_us - guest.leaving_us > kLeavingGrace_us);
    if (!gone) {
      ++it;
      continue;
    }
    release(it->first);
    let_go_[it->first] = {guest.session, guest.key_number};
    it = devices_.erase(it);
    changed = true;
  }
  if (changed) showSeats(true, now_us);
}

// ---- the guests' messages ------------------------------------------------------

void TableHost::read(const Received& message, std::int64_t now_us) {
  if (const auto* body = std::get_if<table::Join>(&message.body)) {
    join(message, *body, now_us);
    return;
  }
  const auto found = devices_.find(message.device);
  // Anything else names this host's session and comes from the device's
  // latest session.
  if (found == devices_.end() || found->second.session != message.session ||
      message.peer != channel_.session()) {
    channel_.dropped().stale += 1;
    // A device this host has let go of (gone too long) joins again.
    if (found == devices_.end() && message.peer == channel_.session())
      channel_.send(streamOf(message.session), table::Notice{table::NoticeCode::JoinAgain},
                    message.session);
    return;
  }
  Guest& guest = found->second;
  guest.last_seen_us = now_us;
  guest.leaving_us = 0;
  if (const auto* key = std::get_if<table::Key>(&message.body))
    keyFrom(message.device, guest, *key, now_us);
  else if (const auto* take = std::get_if<table::Take>(&message.body))
    takeAsked(message.device, guest, take->seat);
  else if (std::holds_alternative<table::Ask>(message.body))
    sendWhole(guest, now_us);
  else if (const auto* leaving = std::get_if<table::Bye>(&message.body))
    bye(message.device, guest, leaving->for_good, now_us);
  else if (!std::holds_alternative<table::Ping>(message.body))
    channel_.dropped().malformed += 1;
}

// A join counts only when it answers this host's session: a recording of an
// older join names a session that is gone.
void TableHost::join(const Received& message, const table::Join& body, std::int64_t now_us) {
  if (message.peer != channel_.session()) {
    channel_.dropped().stale += 1;
    // A guest that has not heard this session yet learns it at once.
    if (now_us - hello_asked_us_ > kHelloAgain_us) {
      hello_asked_us_ = now_us;
      sayHello(now_us);
    }
    return;
  }
  channel_.bind(message.device, body.device_key);
  auto [found, added] = devices_.try_emplace(message.device);
  Guest& guest = found->second;
  if (added) guest.number = ++guests_;
  if (guest.session != message.session) guest.key_number = 0;
  // A device let go of that comes back from the same session goes on
  // numbering its keys from where it was.
  if (const auto gone = let_go_.find(message.device); gone != let_go_.end()) {
    if (gone->second.first == message.session) guest.key_number = gone->second.second;
    let_go_.erase(gone);
  }
  guest.session = message.session;
  guest.key = body.device_key;
  guest.last_seen_us = now_us;
  guest.leaving_us = 0;
  if (body.seat != 0 && seatOf(message.device) == 0) take(message.device, body.seat);
  toGuest(guest, table::Welcome{body.nonce, static_cast<std::uint8_t>(guest.number),
                                static_cast<std::uint8_t>(seatOf(message.device)), guest.key_number,
                                static_cast<std::uint64_t>(started_ms_), channel_.publicKey()});
  sendWhole(guest, now_us);
  showSeats(true, now_us);
}

void TableHost::toGuest(const Guest& guest, const table::Body& body) {
  channel_.send(streamOf(guest.session), body, guest.session);
}

void TableHost::sendWhole(const Guest& guest, std::int64_t now_us) {
  if (maker_.number() == 0) lookAtScreen(now_us);
  if (std::optional<table::Frame> whole = maker_.whole(static_cast<double>(now_us)))
    toGuest(guest, *whole);
}

void TableHost::takeAsked(const table::Device& id, Guest& guest, int seat) {
  if (seat == 0)
    release(id);
  else if (!take(id, seat))
    toGuest(guest, table::Notice{table::NoticeCode::SeatTaken});
  showSeats(true, monotonicMicros());
}

void TableHost::keyFrom(const table::Device& id, Guest& guest, const table::Key& body,
                        std::int64_t now_us) {
  if (body.number <= guest.key_number) {
    toGuest(guest, table::KeysArrived{guest.key_number});
    return;
  }
  // Keys come in their order; one missing is sent again with those after it.
  if (body.number != guest.key_number + 1) return;
  guest.key_number = body.number;
  const int seat = tableTurnSeat(segment_);
  if (seat == 0 || seatOf(id) != seat || tableSeatIsComputer(segment_, seat)) {
    channel_.dropped().unseated += 1;
    refuseKey(guest, table::NoticeCode::WaitForTurn);
    return;
  }
  const KeyCode key = keyCodeOf(body.key);
  if (isEscape(key)) {
    refuseKey(guest, table::NoticeCode::HostEndsGame);
    return;
  }
  // The ack goes with the key's answer, or alone if that is slow.
  outbox_.acks[guest.number] = body.number;
  sendWithin(kAck_us, now_us);
  letIn(seat, key, true, now_us);
}

void TableHost::refuseKey(Guest& guest, table::NoticeCode code) {
  toGuest(guest, table::KeysArrived{guest.key_number});
  toGuest(guest, table::Notice{code});
}

void TableHost::bye(const table::Device& id, Guest& guest, bool for_good, std::int64_t now_us) {
  if (!for_good) {
    guest.leaving_us = now_us;
    return;
  }
  release(id);
  devices_.erase(id);
  showSeats(true, now_us);
}

}  // namespace pp::table_native
