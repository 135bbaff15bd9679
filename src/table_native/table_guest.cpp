// The guest's side of the table, as the page's guest plays it.
#include "table_native/table_guest.h"

#include <algorithm>
#include <cmath>

#include "table/frames.h"
#include "table/words.h"
#include "table_native/bytes.h"
#include "table_native/table_link.h"

namespace pp::table_native {
namespace {

constexpr std::int64_t kJoinAgain_us = 2'000'000;
// A guest that has sent nothing this long says it is still here.
constexpr std::int64_t kPing_us = 6'000'000;
constexpr std::int64_t kResend_us = 1'000'000;
constexpr std::int64_t kAskAgain_us = 500'000;
constexpr std::size_t kMaxUnansweredKeys = 64;
constexpr double kToneMargin_us = 40'000;
constexpr double kToneAheadLimit_us = 3e6;

}  // namespace

TableGuest::TableGuest(Segment& segment, Channel& channel)
    : segment_(segment),
      channel_(channel),
      playout_([this](const table::Frame& frame) { show(frame); }) {
  channel_.listen("h");
  channel_.listen(sessionStream(channel_.session()));
}

void TableGuest::keyTyped(const KeyCode& key, std::int64_t now_us) {
  if (unanswered_.size() >= kMaxUnansweredKeys) {
    flash_ = table::kKeyDroppedWord;
    return;
  }
  const std::array<std::uint8_t, 3> bytes{key.length, static_cast<std::uint8_t>(key.bytes[0]),
                                          static_cast<std::uint8_t>(key.bytes[1])};
  unanswered_.push_back({++key_number_, bytes, now_us});
  toHost(table::Key{key_number_, bytes}, now_us);
}

void TableGuest::take(int seat) {
  toHost(table::Take{static_cast<std::uint8_t>(seat)}, monotonicMicros());
}

void TableGuest::service(std::int64_t now_us) {
  for (Channel::Event& event : channel_.take()) {
    if (event.connected) relayStatus(*event.connected, now_us);
    if (event.message) read(*event.message, now_us);
  }
  playout_.run(static_cast<double>(now_us));
  status_ = table::guestWord({relay_, host_.has_value(), host_away_, (now_us - heard_us_) / 1000});
  if (!host_) {
    if (now_us - joined_us_ > kJoinAgain_us) join(now_us);
    return;
  }
  if (nonce_ && now_us - joined_us_ > kJoinAgain_us) join(now_us);
  if (frame_ < 0 && now_us - joined_us_ > kJoinAgain_us) askWhole(now_us);
  if (now_us - sent_us_ > kPing_us) toHost(table::Ping{}, now_us);
  if (!unanswered_.empty() && now_us - unanswered_.front().sent_us > kResend_us) resend(now_us);
}

std::int64_t TableGuest::nextService_us() const {
  const double due = playout_.nextDue_us();
  // The timers above look twice a second.
  const std::int64_t timers = monotonicMicros() + 500'000;
  return due < 0 ? timers : std::min(timers, static_cast<std::int64_t>(due));
}

void TableGuest::read(const Received& message, std::int64_t now_us) {
  if (const auto* body = std::get_if<table::Welcome>(&message.body)) {
    welcome(message, *body, now_us);
    return;
  }
  if (message.kind == table::Kind::Hello) {
    hello(message, now_us);
    return;
  }
  if (!host_ || message.session != *host_) {
    channel_.dropped().stale += 1;
    return;
  }
  heard_us_ = now_us;
  host_away_ = message.kind == table::Kind::Away;
  if (host_away_) return;
  if (auto* frames = std::get_if<table::Frames>(&message.body)) {
    batch(std::move(*frames), now_us);
  } else if (const auto* frame = std::get_if<table::Frame>(&message.body)) {
    showWhole(*frame);
  } else if (const auto* word = std::get_if<table::Notice>(&message.body)) {
    notice(word->code, now_us);
  } else if (const auto* ack = std::get_if<table::KeysArrived>(&message.body)) {
    acked(ack->key);
  } else {
    channel_.dropped().malformed += 1;
  }
}

// A hello says who hosts now: the key it signs with, and its session, which
// a join must name.
void TableGuest::hello(const Received& message, std::int64_t now_us) {
  const auto& body = std::get<table::Hello>(message.body);
  channel_.bind(message.device, message.key);
  if (host_ && *host_ == message.session) {
    heard_us_ = now_us;
    host_away_ = false;
    return;
  }
  // A host that came back is another session, begun later: join it, unless
  // a join to it is still on its way.
  if (host_ && body.started_ms < host_started_ms_) return;
  const bool news = heard_ != message.session;
  heard_ = message.session;
  if (news || !nonce_) join(now_us);
}

void TableGuest::welcome(const Received& message, const table::Welcome& body, std::int64_t now_us) {
  // Only the answer to this window's own latest join counts.
  if (!nonce_ || body.nonce != *nonce_) {
    channel_.dropped().stale += 1;
    return;
  }
  nonce_.reset();
  channel_.bind(message.device, message.key);
  if (!host_ || *host_ != message.session) {
    // Keys the last host did not take are gone with it.
    unanswered_.clear();
    key_number_ = body.keys;
  }
  host_ = message.session;
  host_started_ms_ = body.started_ms;
  guest_ = body.guest;
  seat_ = body.seat;
  playout_.clear();
  frame_ = -1;
  accepted_ = -1;
  heard_us_ = now_us;
  host_away_ = false;
  resend(now_us);
}

void TableGuest::batch(table::Frames body, std::int64_t now_us) {
  for (const table::Ack& ack : body.acks)
    if (ack.guest == guest_) acked(ack.key);
  if (body.seats) {
    // Before the setup ends no seat is listed: the one remembered stays.
    const auto& seats = body.seats->seats;
    const auto mine = std::find_if(seats.begin(), seats.end(), [this](const table::Seat& seat) {
      return seat.kind == table::SeatKind::Guest && seat.guest == guest_;
    });
    if (!seats.empty())
      seat_ = mine == seats.end() ? 0 : static_cast<int>(mine - seats.begin()) + 1;
    seats_ = body.seats;
  }
  // Before the first whole picture, one is on its way already.
  if (accepted_ < 0) return;
  std::vector<table::Frame> fresh;
  for (table::Frame& frame : body.frames)
    if (frame.number > accepted_) fresh.push_back(std::move(frame));
  if (fresh.empty()) return;
  if (fresh.front().number != accepted_ + 1) {
    askWhole(now_us);
    return;
  }
  accepted_ = fresh.back().number;
  playout_.add(std::move(fresh), body.catch_up, static_cast<double>(now_us));
}

void TableGuest::showWhole(const table::Frame& frame) {
  if (frame.number < accepted_) return;
  playout_.clear();
  accepted_ = frame.number;
  show(frame);
}

void TableGuest::show(const table::Frame& frame) {
  table::applyFrame(segment_, frame);
  frame_ = frame.number;
  queueTones(frame);
}

// The host's tones keep their spacing on the playout's clock, a margin after
// their frame so a late wake-up never cuts one short.
void TableGuest::queueTones(const table::Frame& frame) {
  if (frame.tones.empty()) return;
  const double now_us = static_cast<double>(monotonicMicros());
  for (const table::Tone& tone : frame.tones) {
    double start_us = playout_.localUs(frame.host_now_us + tone.start_delta_us) + kToneMargin_us;
    start_us = std::clamp(start_us, now_us, now_us + kToneAheadLimit_us);
    const ToneEvent event{tone.frequency_hz, tone.duration_ticks,
                          static_cast<std::int64_t>(start_us)};
    if (!segment_.tones.push(event)) break;
    playout_.sounds(start_us + tone.duration_ticks / kTicksPerSecond * 1e6);
  }
  segment_.tones.wake();
}

void TableGuest::notice(table::NoticeCode code, std::int64_t now_us) {
  if (code == table::NoticeCode::JoinAgain) {
    join(now_us);
    return;
  }
  flash_ = table::noticeWord(code);
}

void TableGuest::acked(std::uint32_t key) {
  std::erase_if(unanswered_, [key](const Unanswered& entry) { return entry.number <= key; });
}

// A join that names no host session yet asks for a hello.
void TableGuest::join(std::int64_t now_us) {
  const Bytes nonce = randomBytes(table::kNonceBytes);
  nonce_.emplace();
  std::copy(nonce.begin(), nonce.end(), nonce_->begin());
  joined_us_ = now_us;
  channel_.send("g", table::Join{*nonce_, static_cast<std::uint8_t>(seat_), channel_.publicKey()},
                heard_.value_or(table::Session{}));
}

void TableGuest::toHost(const table::Body& body, std::int64_t now_us) {
  if (!host_) return;
  sent_us_ = now_us;
  channel_.send("g", body, *host_);
}

void TableGuest::resend(std::int64_t now_us) {
  for (Unanswered& entry : unanswered_) {
    entry.sent_us = now_us;
    toHost(table::Key{entry.number, entry.key}, now_us);
  }
}

void TableGuest::askWhole(std::int64_t now_us) {
  if (now_us - asked_us_ < kAskAgain_us) return;
  asked_us_ = now_us;
  toHost(table::Ask{}, now_us);
}

void TableGuest::relayStatus(bool connected, std::int64_t now_us) {
  relay_ = connected ? table::RelayState::Connected : table::RelayState::Reconnecting;
  if (!connected) return;
  // The host could not be heard while the relay was gone: its silence
  // counts from now.
  heard_us_ = now_us;
  // What was sent meanwhile may be lost: join again for the whole picture.
  join(now_us);
}

}  // namespace pp::table_native
