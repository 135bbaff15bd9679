// The table's messages for the page, in the page's own instance (which lives
// as long as the tab, while the game's instances come and go): the codec
// (src/table) writes and reads them, checks each sender's numbering, makes
// the host's frames, keeps the host's seats and gives a guest's segment the
// frames it shows. The page's JavaScript seals, signs, deflates and carries
// the bytes.
//
// Bytes pass through one input buffer (pp_table_buffer) and come back as
// parts (pp_table_part, pp_table_part_size); what is read comes back as JSON
// (pp_table_json). A message is read in steps, one message at a time:
// pp_table_read_header, pp_table_read_inner, pp_table_fresh / pp_table_see,
// pp_table_read_body.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "runtime/page_console.h"
#include "table/frames.h"
#include "table/numbering.h"
#include "table/outbox.h"
#include "table/seating.h"
#include "table/wire.h"

namespace pp {
namespace {

using namespace table;

constexpr std::size_t kParts = 4;
// Frames read and not shown yet, at most (a batch holds 64).
constexpr std::size_t kMaxWaitingFrames = 256;

Bytes g_in;
std::array<Bytes, kParts> g_parts;
std::string g_json;

Device g_table{};  // the host's device id
Device g_device{};
Session g_session{};
std::uint32_t g_number = 0;
Numbering g_numbering;

// The message being read.
Bytes g_header;
std::optional<EnvelopeHeader> g_envelope;
Bytes g_inner;
std::optional<Inner> g_read;
std::optional<Body> g_body;

// The host's: a copy of the game's segment, the frames it makes, what it holds.
std::unique_ptr<Segment> g_game;
FrameMaker g_maker;
std::optional<Frame> g_next;
Outbox g_outbox;
Seating g_seating;
GameSeats g_game_seats;
std::optional<Seats> g_seats;

// A guest's: frames read, by number, until shown.
std::map<std::uint32_t, Frame> g_waiting;

int part(std::size_t i, Bytes bytes) {
  g_parts[i] = std::move(bytes);
  return static_cast<int>(g_parts[i].size());
}

int bodyOut(const Body& body) {
  return part(0, writeBody(body));
}

template <std::size_t N>
std::array<std::uint8_t, N> fromIn(std::size_t at) {
  std::array<std::uint8_t, N> out{};
  if (g_in.size() >= at + N) std::copy_n(g_in.begin() + static_cast<long>(at), N, out.begin());
  return out;
}

std::string hexOf(ByteView bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A JSON object, one field after another.
class Json {
 public:
  Json& field(const char* name, const std::string& raw) {
    out_ += (out_.size() > 1 ? ",\"" : "\"") + std::string(name) + "\":" + raw;
    return *this;
  }
  Json& number(const char* name, double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return field(name, text);
  }
  Json& text(const char* name, const std::string& v) {
    std::string quoted = "\"";
    for (char c : v) {
      if (c == '"' || c == '\\') quoted += '\\';
      if (static_cast<unsigned char>(c) < 0x20) continue;
      quoted += c;
    }
    return field(name, quoted + '"');
  }
  Json& boolean(const char* name, bool v) { return field(name, v ? "true" : "false"); }
  std::string done() const { return out_ + "}"; }

 private:
  std::string out_ = "{";
};

std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) out += (out.size() > 1 ? "," : "") + item;
  return out + "]";
}

std::string frameJson(const Frame& f) {
  std::vector<std::string> tones;
  for (const Tone& t : f.tones)
    tones.push_back(Json()
                        .number("frequencyHz", t.frequency_hz)
                        .number("durationTicks", t.duration_ticks)
                        .number("startDeltaUs", t.start_delta_us)
                        .done());
  return Json()
      .number("number", f.number)
      .boolean("whole", f.whole)
      .number("hostNowUs", f.host_now_us)
      .field("tones", list(tones))
      .done();
}

std::string seatsJson(const Seats& s) {
  std::vector<std::string> seats;
  for (const Seat& seat : s.seats)
    seats.push_back(Json()
                        .number("kind", static_cast<int>(seat.kind))
                        .number("guest", seat.guest)
                        .text("name", seat.name)
                        .done());
  return Json().number("turn", s.turn).field("seats", list(seats)).done();
}

void wait(const Frame& frame) {
  if (g_waiting.size() >= kMaxWaitingFrames) g_waiting.erase(g_waiting.begin());
  g_waiting[frame.number] = frame;
}

// What the page's table reads of a body; frames wait here to be shown.
struct BodyJson {
  Json& j;
  void operator()(const Hello& b) { j.number("startedMs", static_cast<double>(b.started_ms)); }
  void operator()(const Away&) {}
  void operator()(const Frame& b) {
    wait(b);
    j.field("frame", frameJson(b));
  }
  void operator()(const Frames& b) {
    std::vector<std::string> frames, acks;
    for (const Frame& f : b.frames) {
      wait(f);
      frames.push_back(frameJson(f));
    }
    for (const Ack& a : b.acks)
      acks.push_back(Json().number("guest", a.guest).number("key", a.key).done());
    j.field("frames", list(frames)).boolean("catchUp", b.catch_up);
    j.field("seats", b.seats ? seatsJson(*b.seats) : "null").field("acks", list(acks));
  }
  void operator()(const Welcome& b) {
    j.text("nonce", hexOf(b.nonce))
        .number("guest", b.guest)
        .number("seat", b.seat)
        .number("keys", b.keys);
    j.number("startedMs", static_cast<double>(b.started_ms));
  }
  void operator()(const Notice& b) { j.number("code", static_cast<int>(b.code)); }
  void operator()(const KeysArrived& b) { j.number("key", b.key); }
  void operator()(const Join& b) { j.text("nonce", hexOf(b.nonce)).number("seat", b.seat); }
  void operator()(const Take& b) { j.number("seat", b.seat); }
  void operator()(const Key& b) {
    j.number("number", b.number)
        .field("key", "[" + std::to_string(b.key[0]) + "," + std::to_string(b.key[1]) + "," +
                          std::to_string(b.key[2]) + "]");
  }
  void operator()(const Ping&) {}
  void operator()(const Bye& b) { j.boolean("forGood", b.for_good); }
  void operator()(const Ask&) {}
};

// The public key a hello, a welcome or a join carries.
const PublicKey* carriedKey(const Body& body) {
  if (const auto* b = std::get_if<Hello>(&body)) return &b->host_key;
  if (const auto* b = std::get_if<Welcome>(&body)) return &b->host_key;
  if (const auto* b = std::get_if<Join>(&body)) return &b->device_key;
  return nullptr;
}

}  // namespace
}  // namespace pp

using namespace pp;
using namespace pp::table;

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* pp_table_buffer(int size) {
  g_in.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
  return g_in.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* pp_table_part(int i) {
  return g_parts[static_cast<std::size_t>(i) % kParts].data();
}

EMSCRIPTEN_KEEPALIVE int pp_table_part_size(int i) {
  return static_cast<int>(g_parts[static_cast<std::size_t>(i) % kParts].size());
}

EMSCRIPTEN_KEEPALIVE const char* pp_table_json() {
  return g_json.c_str();
}

// The buffer: the table's id (16), this device's id (16) and this session
// (8). Numbers from 1 again.
EMSCRIPTEN_KEEPALIVE void pp_table_start() {
  g_table = fromIn<kDeviceBytes>(0);
  g_device = fromIn<kDeviceBytes>(kDeviceBytes);
  g_session = fromIn<kSessionBytes>(2 * kDeviceBytes);
  g_number = 0;
}

// ---- writing -------------------------------------------------------------------
// Each body goes to part 0; the buffer holds its bytes: a nonce (8) and a
// public key (65), or a public key alone.

EMSCRIPTEN_KEEPALIVE int pp_table_write_hello(double started_ms) {
  return bodyOut(Hello{static_cast<std::uint64_t>(started_ms), fromIn<kPublicKeyBytes>(0)});
}

EMSCRIPTEN_KEEPALIVE int pp_table_write_welcome(int guest, int seat, double keys,
                                                double started_ms) {
  return bodyOut(Welcome{fromIn<kNonceBytes>(0), static_cast<std::uint8_t>(guest),
                         static_cast<std::uint8_t>(seat), static_cast<std::uint32_t>(keys),
                         static_cast<std::uint64_t>(started_ms),
                         fromIn<kPublicKeyBytes>(kNonceBytes)});
}

EMSCRIPTEN_KEEPALIVE int pp_table_write_join(int seat) {
  return bodyOut(Join{fromIn<kNonceBytes>(0), static_cast<std::uint8_t>(seat),
                      fromIn<kPublicKeyBytes>(kNonceBytes)});
}

EMSCRIPTEN_KEEPALIVE int pp_table_write_notice(int code) {
  return bodyOut(Notice{static_cast<NoticeCode>(code)});
}
EMSCRIPTEN_KEEPALIVE int pp_table_write_ack(double key) {
  return bodyOut(KeysArrived{static_cast<std::uint32_t>(key)});
}
EMSCRIPTEN_KEEPALIVE int pp_table_write_take(int seat) {
  return bodyOut(Take{static_cast<std::uint8_t>(seat)});
}
EMSCRIPTEN_KEEPALIVE int pp_table_write_bye(int for_good) {
  return bodyOut(Bye{for_good != 0});
}

EMSCRIPTEN_KEEPALIVE int pp_table_write_key(double number, int kind, int first, int second) {
  return bodyOut(Key{static_cast<std::uint32_t>(number),
                     {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(first),
                      static_cast<std::uint8_t>(second)}});
}

// Away, ping, ask: no body.
EMSCRIPTEN_KEEPALIVE int pp_table_write_empty(int kind) {
  switch (static_cast<Kind>(kind)) {
    case Kind::Away:
      return bodyOut(Away{});
    case Kind::Ping:
      return bodyOut(Ping{});
    case Kind::Ask:
      return bodyOut(Ask{});
    default:
      return -1;
  }
}

// The buffer: the peer (8), the subject's length (1), the subject, the body
// (deflated when `flags` say so). Part 0 the clear header under this
// session's next number, part 1 the inner message without its signature,
// part 2 what the signature covers. 0 when the kind may not go so, or the
// session has numbered all it can.
EMSCRIPTEN_KEEPALIVE int pp_table_prepare(int kind, int flags) {
  const Kind k = static_cast<Kind>(kind);
  if (g_in.size() < kSessionBytes + 1 || g_number == 0xffffffff) return 0;
  if (flags & ~kFlagDeflated || ((flags & kFlagDeflated) && !mayDeflate(k))) return 0;
  const std::size_t subject_bytes = g_in[kSessionBytes];
  const std::size_t body_at = kSessionBytes + 1 + subject_bytes;
  if (body_at > g_in.size()) return 0;
  const std::string subject(g_in.begin() + kSessionBytes + 1,
                            g_in.begin() + static_cast<long>(body_at));
  const ByteView body(g_in.data() + body_at, g_in.size() - body_at);
  part(0, envelopeHeader(g_session, ++g_number));
  part(1,
       writeInner(k, g_device, fromIn<kSessionBytes>(0), static_cast<std::uint8_t>(flags), body));
  part(2, signedData(g_parts[0], subject, g_parts[1]));
  return 1;
}

// ---- the host's frames -----------------------------------------------------------

// Where the page copies the game's segment before it makes a frame.
EMSCRIPTEN_KEEPALIVE std::uint8_t* pp_table_game_segment() {
  if (!g_game) g_game = std::make_unique<Segment>();
  return reinterpret_cast<std::uint8_t*>(g_game.get());
}

// The next frame from the copy, held until pp_table_hold; its number, or 0
// when nothing changed.
EMSCRIPTEN_KEEPALIVE double pp_table_frame_next(double now_us) {
  g_next = g_game ? g_maker.next(*g_game, now_us) : std::nullopt;
  return g_next ? g_next->number : 0;
}

EMSCRIPTEN_KEEPALIVE double pp_table_frame_number() {
  return g_maker.number();
}

// Whether the next frame still fits the batch held; else send that first.
EMSCRIPTEN_KEEPALIVE int pp_table_next_fits() {
  return !g_next || g_outbox.fits(*g_next);
}

EMSCRIPTEN_KEEPALIVE void pp_table_hold() {
  if (g_next) g_outbox.add(std::move(*g_next));
  g_next.reset();
}

EMSCRIPTEN_KEEPALIVE int pp_table_held_frames() {
  return static_cast<int>(g_outbox.frames());
}
EMSCRIPTEN_KEEPALIVE int pp_table_held_nothing() {
  return g_outbox.empty();
}
EMSCRIPTEN_KEEPALIVE void pp_table_hold_ack(int guest, double key) {
  g_outbox.ack(static_cast<std::uint8_t>(guest), static_cast<std::uint32_t>(key));
}

// The seats pp_table_seats gave last, to go with the next batch.
EMSCRIPTEN_KEEPALIVE void pp_table_hold_seats() {
  if (g_seats) g_outbox.setSeats(*g_seats);
}

EMSCRIPTEN_KEEPALIVE int pp_table_write_frames(int catch_up) {
  return bodyOut(g_outbox.take(catch_up != 0));
}

// The whole picture for one device, or 0 before the first frame.
EMSCRIPTEN_KEEPALIVE int pp_table_write_whole(double now_us) {
  const auto whole = g_maker.whole(now_us);
  return whole ? bodyOut(*whole) : 0;
}

// ---- the host's seats ------------------------------------------------------------
// The device and session a call is about are the buffer's first 24 bytes.

// The game's seats as they are now, from the buffer: whose turn, how many,
// then each seat's computer flag (0/1) and its name (a length byte and UTF-8).
EMSCRIPTEN_KEEPALIVE void pp_table_game_seats() {
  GameSeats game;
  std::size_t at = 2;
  if (g_in.size() >= 2) {
    game.turn = g_in[0];
    for (int n = 0; n < g_in[1] && n < kMaxSeats && at + 2 <= g_in.size(); ++n) {
      const std::size_t length = g_in[at + 1];
      if (at + 2 + length > g_in.size()) break;
      game.seats.push_back({std::string(g_in.begin() + static_cast<long>(at) + 2,
                                        g_in.begin() + static_cast<long>(at + 2 + length)),
                            g_in[at] != 0});
      at += 2 + length;
    }
  }
  if (game.turn > game.seats.size()) game.turn = 0;
  g_game_seats = std::move(game);
}

// 1 with JSON { guest, seat, keys } of the welcome; 0 when the table is full.
EMSCRIPTEN_KEEPALIVE int pp_table_join(int seat, double now_ms) {
  const auto welcomed = g_seating.join(fromIn<kDeviceBytes>(0), fromIn<kSessionBytes>(kDeviceBytes),
                                       static_cast<std::uint8_t>(seat), g_game_seats, now_ms);
  if (!welcomed) return 0;
  g_json = Json()
               .number("guest", welcomed->guest)
               .number("seat", welcomed->seat)
               .number("keys", welcomed->keys)
               .done();
  return 1;
}

// 1: the device sits at the table in that session, and was heard; 0: from
// another session of it; -1: not at the table (let go of: it joins again).
EMSCRIPTEN_KEEPALIVE int pp_table_heard(double now_ms) {
  const Device device = fromIn<kDeviceBytes>(0);
  if (g_seating.heard(device, fromIn<kSessionBytes>(kDeviceBytes), now_ms)) return 1;
  return g_seating.seatOf(device) || !g_seating.letGoOf(device) ? 0 : -1;
}

EMSCRIPTEN_KEEPALIVE int pp_table_take(int seat) {
  return g_seating.take(fromIn<kDeviceBytes>(0), static_cast<std::uint8_t>(seat), g_game_seats);
}

// The verdict on a key (Seating::Verdict, 0 Repeated to 4 LetIn), with JSON
// { guest, acked }.
EMSCRIPTEN_KEEPALIVE int pp_table_key(double number, int kind, int first, int second) {
  const auto verdict =
      g_seating.key(fromIn<kDeviceBytes>(0), static_cast<std::uint32_t>(number),
                    {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(first),
                     static_cast<std::uint8_t>(second)},
                    g_game_seats);
  g_json = Json().number("guest", verdict.guest).number("acked", verdict.acked).done();
  return static_cast<int>(verdict.verdict);
}

EMSCRIPTEN_KEEPALIVE void pp_table_bye(int for_good, double now_ms) {
  g_seating.bye(fromIn<kDeviceBytes>(0), for_good != 0, now_ms);
}

EMSCRIPTEN_KEEPALIVE int pp_table_tick(double now_ms) {
  return g_seating.tick(now_ms);
}

// The seats as the guests see them, as JSON { turn, seats: [{ kind, guest,
// name }] }; pp_table_hold_seats sends them with the next batch.
EMSCRIPTEN_KEEPALIVE const char* pp_table_seats() {
  g_seats = g_seating.seats(g_game_seats);
  g_json = seatsJson(*g_seats);
  return g_json.c_str();
}

EMSCRIPTEN_KEEPALIVE int pp_table_guests_turn() {
  return g_seating.guestsTurn(g_game_seats);
}
EMSCRIPTEN_KEEPALIVE int pp_table_devices() {
  return static_cast<int>(g_seating.devices());
}

// ---- reading -------------------------------------------------------------------

// The buffer holds a sealed message: 1 when its clear header is sound, and
// JSON { session, number }.
EMSCRIPTEN_KEEPALIVE int pp_table_read_header() {
  g_envelope = readEnvelopeHeader(g_in);
  g_read.reset();
  g_body.reset();
  if (!g_envelope) return 0;
  g_header.assign(g_in.begin(), g_in.begin() + kHeaderBytes);
  g_json = Json()
               .text("session", hexOf(g_envelope->session))
               .number("number", g_envelope->number)
               .done();
  return 1;
}

// The buffer holds the opened inner message, the subject it came on after
// it: 1 when it reads as far as its signature, with JSON { kind, device,
// peer, deflated }, part 0 the signature, part 1 what it covers, part 2 the
// public key the message carries (a hello, a welcome, a join: their bodies
// are read here), else empty, part 3 the body when it is deflated. -1 when its sender may not send
// its kind: the host's kinds come from the table's id only.
EMSCRIPTEN_KEEPALIVE int pp_table_read_inner(int inner_bytes) {
  if (!g_envelope || inner_bytes < 0 || static_cast<std::size_t>(inner_bytes) > g_in.size())
    return 0;
  g_inner.assign(g_in.begin(), g_in.begin() + inner_bytes);
  const std::string subject(g_in.begin() + inner_bytes, g_in.end());
  g_read = readInner(g_inner);
  g_body.reset();
  if (!g_read) return 0;
  if (fromHost(g_read->kind) != (g_read->device == g_table)) return -1;
  part(0, Bytes(g_read->signature.begin(), g_read->signature.end()));
  part(1, signedData(g_header, subject, g_read->signed_part));
  part(2, {});
  part(3, g_read->deflated() ? Bytes(g_read->body.begin(), g_read->body.end()) : Bytes{});
  if (!mayDeflate(g_read->kind)) {
    g_body = readBody(g_read->kind, g_read->body);
    if (!g_body) return 0;
    if (const PublicKey* key = carriedKey(*g_body)) part(2, Bytes(key->begin(), key->end()));
  }
  g_json = Json()
               .number("kind", static_cast<int>(g_read->kind))
               .text("device", hexOf(g_read->device))
               .text("peer", hexOf(g_read->peer))
               .boolean("deflated", g_read->deflated())
               .done();
  return 1;
}

EMSCRIPTEN_KEEPALIVE int pp_table_fresh() {
  return g_read && g_numbering.fresh(g_read->device, g_envelope->session, g_envelope->number);
}

// Only once the signature holds.
EMSCRIPTEN_KEEPALIVE void pp_table_see() {
  if (g_read) g_numbering.see(g_read->device, g_envelope->session, g_envelope->number);
}

// The message's body: inflated into the buffer (`inflated` 1), or as it
// came. 1 with JSON of its fields when it reads; a frame's pixels wait for
// pp_table_show.
EMSCRIPTEN_KEEPALIVE int pp_table_read_body(int inflated) {
  if (!g_read) return 0;
  if (!g_body) g_body = readBody(g_read->kind, inflated ? ByteView(g_in) : g_read->body);
  if (!g_body || (g_read->deflated() && !inflated)) return 0;
  Json j;
  std::visit(BodyJson{j}, *g_body);
  g_json = j.done();
  return 1;
}

// A guest shows frame `number` of those read: its segment takes it; frames
// before it are gone. 0 when it is not there.
EMSCRIPTEN_KEEPALIVE int pp_table_show(double number) {
  const auto it = g_waiting.find(static_cast<std::uint32_t>(number));
  if (it == g_waiting.end()) return 0;
  applyFrame(*instanceSegment(), it->second);
  g_waiting.erase(g_waiting.begin(), std::next(it));
  return 1;
}

EMSCRIPTEN_KEEPALIVE void pp_table_forget_frames() {
  g_waiting.clear();
}

}  // extern "C"
