/*
 * Turns messages into bytes and back. On the way out writeBody picks the writer by the body's
 * type, writeInner puts the head before the body, signedData joins what the signature covers and
 * appendSignature adds the signature at the end. On the way in readEnvelopeHeader and readInner
 * split off the fixed parts, and readBody runs the reader in the kind's row of kKinds. Readers do
 * not return errors: a broken rule is kept in the Reader, and what was read counts only once
 * done() says so.
 */
#include "table/wire.h"

#include <cmath>
#include <cstring>

namespace pp::table {
namespace {

// std::bit_cast, which the web build's library lacks.
template <typename To, typename From>
To bitsAs(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// Reads bounded fields; after the first rule broken it stays refused and
// reads zeros, so the whole message is refused, never half read. (The web
// build catches no exceptions.)
class Reader {
 public:
  explicit Reader(ByteView bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  void refuse() { ok_ = false; }
  ByteView take(std::size_t n) {
    // Written as a subtraction so that it cannot overflow: at_ never passes the size. With 10
    // bytes and 8 read, asking for 4 compares 4 > 2, refuses and leaves at_ at 8.
    if (!ok_ || n > bytes_.size() - at_) {
      refuse();
      return {};
    }
    const ByteView part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(big(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(big(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(big(4)); }
  std::uint64_t u64() { return big(8); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32() { return bitsAs<float>(u32()); }
  double f64() { return bitsAs<double>(u64()); }
  // A refused value comes back as `low`, so a caller may use it as an index or an enum without
  // asking ok() first, as readFrame does with kGrids.
  std::uint8_t in(std::uint8_t low, std::uint8_t high) {
    const std::uint8_t v = u8();
    if (v < low || v > high) refuse();
    return ok_ ? v : low;
  }
  bool flag() { return in(0, 1) == 1; }
  template <std::size_t N>
  std::array<std::uint8_t, N> fixed() {
    std::array<std::uint8_t, N> out{};
    const ByteView part = take(N);
    if (ok_) std::memcpy(out.data(), part.data(), N);
    return out;
  }
  // A text of a length byte and at most `max` bytes.
  std::string text(std::size_t max) {
    const std::size_t n = u8();
    if (n > max) refuse();
    const ByteView part = take(n);
    return std::string(part.begin(), part.end());
  }
  // Whether every byte was read, and by every rule.
  bool done() const { return ok_ && at_ == bytes_.size(); }

 private:
  // Highest byte first: 0x12, 0x34 gives 0x12 << 8 | 0x34 = 0x1234. After a refusal there are no
  // bytes and it gives 0.
  std::uint64_t big(int n) {
    const ByteView part = take(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (std::uint8_t b : part) v = v << 8 | b;
    return v;
  }

  ByteView bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

class Writer {
 public:
  Writer& u8(std::uint8_t v) {
    out_.push_back(v);
    return *this;
  }
  Writer& u16(std::uint16_t v) { return big(v, 2); }
  Writer& u32(std::uint32_t v) { return big(v, 4); }
  Writer& u64(std::uint64_t v) { return big(v, 8); }
  Writer& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  Writer& f32(float v) { return u32(bitsAs<std::uint32_t>(v)); }
  Writer& f64(double v) { return u64(bitsAs<std::uint64_t>(v)); }
  Writer& bytes(ByteView v) {
    out_.insert(out_.end(), v.begin(), v.end());
    return *this;
  }
  // The length takes one byte, so `v` must be 255 bytes at most; nothing is cut here.
  Writer& text(std::string_view v) {
    u8(static_cast<std::uint8_t>(v.size()));
    out_.insert(out_.end(), v.begin(), v.end());
    return *this;
  }
  Bytes done() { return std::move(out_); }

 private:
  Writer& big(std::uint64_t v, int n) {
    for (int k = n - 1; k >= 0; --k) out_.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    return *this;
  }

  Bytes out_;
};

// ---- frames ----------------------------------------------------------------

void writeFrame(Writer& w, const Frame& f) {
  w.u32(f.number).u8(f.mode).u8(f.cursor_row).u8(f.cursor_column).u8(f.foreground);
  w.u8(f.cursor_shown).u8(f.whole ? 1 : 0).f64(f.host_now_us);
  w.u16(static_cast<std::uint16_t>(f.rectangles.size()));
  // The bytes have no length of their own: the reader takes width times height, so any other size
  // would shift every field after them.
  for (const Rectangle& r : f.rectangles)
    w.u16(r.x).u16(r.y).u16(r.width).u16(r.height).bytes(r.bytes);
  w.u16(static_cast<std::uint16_t>(f.tones.size()));
  for (const Tone& t : f.tones) w.f32(t.frequency_hz).f32(t.duration_ticks).i32(t.start_delta_us);
  if (!f.state) {
    w.u8(0);
    return;
  }
  w.u8(1).u16(static_cast<std::uint16_t>(f.state->record.size())).bytes(f.state->record);
  w.text(f.state->program).u8(f.state->waiting ? 1 : 0);
}

Rectangle readRectangle(Reader& r, const Grid& grid) {
  Rectangle rect;
  rect.x = r.u16();
  rect.y = r.u16();
  rect.width = r.u16();
  rect.height = r.u16();
  // The sums are made as int, so 65535 + 1 is 65536 and fails the test instead of wrapping to 0.
  if (rect.width < 1 || rect.height < 1 || rect.x + rect.width > grid.width ||
      rect.y + rect.height > grid.height)
    r.refuse();
  const ByteView bytes = r.take(std::size_t{rect.width} * rect.height);
  rect.bytes.assign(bytes.begin(), bytes.end());
  return rect;
}

Tone readTone(Reader& r) {
  Tone t;
  t.frequency_hz = r.f32();
  t.duration_ticks = r.f32();
  t.start_delta_us = r.i32();
  // Stated as what must hold and then negated, since a NaN fails every comparison and so is
  // refused too.
  if (!(t.frequency_hz >= 0 && t.frequency_hz <= 100000 && t.duration_ticks >= 0 &&
        t.duration_ticks <= 10000))
    r.refuse();
  return t;
}

std::size_t count(Reader& r, std::size_t max) {
  const std::size_t n = r.u16();
  if (n > max) r.refuse();
  // 0 after a refusal, so the caller's loop does not start on a bad count.
  return r.ok() ? n : 0;
}

Frame readFrame(Reader& r) {
  Frame f;
  f.number = r.u32();
  f.mode = r.in(0, 1);
  f.cursor_row = r.u8();
  f.cursor_column = r.u8();
  f.foreground = r.u8();
  f.cursor_shown = r.in(0, 1);
  f.whole = r.flag();
  f.host_now_us = r.f64();
  if (!std::isfinite(f.host_now_us)) r.refuse();
  const Grid& grid = kGrids[f.mode];
  for (std::size_t n = count(r, kMaxRectangles); n > 0; --n)
    f.rectangles.push_back(readRectangle(r, grid));
  // Width and height are enough: at the grid's full size readRectangle lets only x = 0 and y = 0
  // through.
  if (f.whole && (f.rectangles.size() != 1 || f.rectangles[0].width != grid.width ||
                  f.rectangles[0].height != grid.height))
    r.refuse();
  for (std::size_t n = count(r, kMaxTones); n > 0 && r.ok(); --n) f.tones.push_back(readTone(r));
  if (r.flag()) {
    GameState state;
    const std::size_t length = r.u16();
    if (length < 1 || length > kMaxRecordBytes) r.refuse();
    const ByteView record = r.take(length);
    state.record.assign(record.begin(), record.end());
    state.program = r.text(kMaxProgramBytes);
    state.waiting = r.flag();
    f.state = std::move(state);
  }
  return f;
}

void writeSeats(Writer& w, const Seats& s) {
  w.u8(s.turn).u8(static_cast<std::uint8_t>(s.seats.size()));
  for (const Seat& seat : s.seats)
    w.u8(static_cast<std::uint8_t>(seat.kind)).u8(seat.guest).text(seat.name);
}

Seats readSeats(Reader& r) {
  Seats s;
  s.turn = r.in(0, kMaxSeats);
  const int n = r.in(0, kMaxSeats);
  for (int i = 0; i < n && r.ok(); ++i) {
    Seat seat;
    seat.kind = static_cast<SeatKind>(r.in(0, 2));
    seat.guest = r.u8();
    seat.name = r.text(kMaxNameBytes);
    if ((seat.kind == SeatKind::Guest) != (seat.guest > 0)) r.refuse();
    s.seats.push_back(std::move(seat));
  }
  // 0 passes, as no seat's turn; with 4 seats a turn of 5 is refused.
  if (s.turn > n) r.refuse();
  return s;
}

void writeFrames(Writer& w, const Frames& b) {
  w.u8(static_cast<std::uint8_t>(b.frames.size()));
  for (const Frame& f : b.frames) writeFrame(w, f);
  w.u8(b.catch_up ? 1 : 0);
  if (b.seats)
    writeSeats(w.u8(1), *b.seats);
  else
    w.u8(0);
  w.u8(static_cast<std::uint8_t>(b.acks.size()));
  for (const Ack& a : b.acks) w.u8(a.guest).u32(a.key);
}

Frames readFrames(Reader& r) {
  Frames b;
  const std::size_t n = r.u8();
  if (n > kMaxBatchFrames) r.refuse();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    b.frames.push_back(readFrame(r));
    // Numbers run on from the first: 7, 8, 9. The sum is made in 64 bits, so after 4294967295 it
    // expects 4294967296, which no frame can have, and the batch is refused instead of going on at
    // 0.
    if (b.frames.back().number != std::uint64_t{b.frames.front().number} + i) r.refuse();
  }
  b.catch_up = r.flag();
  if (r.flag()) b.seats = readSeats(r);
  const std::size_t acks = r.u8();
  if (acks > kMaxAcks) r.refuse();
  for (std::size_t i = 0; i < acks && r.ok(); ++i) {
    Ack a;
    a.guest = r.in(1, 255);
    a.key = r.u32();
    b.acks.push_back(a);
  }
  return b;
}

PublicKey readPublicKey(Reader& r) {
  const PublicKey key = r.fixed<kPublicKeyBytes>();
  if (!isPublicKey(key)) r.refuse();
  return key;
}

// ---- one writer and one reader a kind ----------------------------------------

struct BodyWriter {
  // A new alternative of Body needs an overload here, or std::visit does not compile. The fields
  // go out in the order the kind's reader takes them; nothing but that agreement ties the two.
  Writer& w;
  void operator()(const Hello& b) { w.u64(b.started_ms).bytes(b.host_key); }
  void operator()(const Away&) {}
  void operator()(const Frame& b) { writeFrame(w, b); }
  void operator()(const Frames& b) { writeFrames(w, b); }
  void operator()(const Welcome& b) {
    w.bytes(b.nonce).u8(b.guest).u8(b.seat).u32(b.keys).u64(b.started_ms).bytes(b.host_key);
  }
  void operator()(const Notice& b) { w.u8(static_cast<std::uint8_t>(b.code)); }
  void operator()(const KeysArrived& b) { w.u32(b.key); }
  void operator()(const Join& b) { w.bytes(b.nonce).u8(b.seat).bytes(b.device_key); }
  void operator()(const Take& b) { w.u8(b.seat); }
  void operator()(const Key& b) { w.u32(b.number).bytes(b.key); }
  void operator()(const Ping&) {}
  void operator()(const Bye& b) { w.u8(b.for_good ? 1 : 0); }
  void operator()(const Ask&) {}
};

Body readHello(Reader& r) {
  Hello b;
  b.started_ms = r.u64();
  b.host_key = readPublicKey(r);
  return b;
}

Body readWelcome(Reader& r) {
  Welcome b;
  b.nonce = r.fixed<kNonceBytes>();
  b.guest = r.in(1, 255);
  b.seat = r.in(0, kMaxSeats);
  b.keys = r.u32();
  b.started_ms = r.u64();
  b.host_key = readPublicKey(r);
  return b;
}

Body readJoin(Reader& r) {
  Join b;
  b.nonce = r.fixed<kNonceBytes>();
  b.seat = r.in(0, kMaxSeats);
  b.device_key = readPublicKey(r);
  return b;
}

Body readKey(Reader& r) {
  Key b;
  b.number = r.u32();
  // Braces evaluate from left to right, so the bytes are read in their order on the wire; a
  // function call's arguments would not promise that.
  b.key = {r.in(1, 2), r.u8(), r.u8()};
  // Seating starts from a key number of 0, so a key numbered 0 could only ever be a repeat.
  if (b.number == 0) r.refuse();
  return b;
}

// The rules of one kind. `read` is a plain function pointer, which the table's lambdas turn into
// only while they capture nothing.
struct KindRow {
  Kind kind;
  bool from_host;
  bool may_deflate;
  Body (*read)(Reader&);
};

// In the order of Body's alternatives: kindOf reads a body's row by its index.
constexpr KindRow kKinds[] = {
    {Kind::Hello, true, false, readHello},
    {Kind::Away, true, false, [](Reader&) -> Body { return Away{}; }},
    {Kind::Frame, true, true, [](Reader& r) -> Body { return readFrame(r); }},
    {Kind::Frames, true, true, [](Reader& r) -> Body { return readFrames(r); }},
    {Kind::Welcome, true, false, readWelcome},
    {Kind::Notice, true, false,
     [](Reader& r) -> Body { return Notice{static_cast<NoticeCode>(r.in(1, 4))}; }},
    {Kind::Ack, true, false, [](Reader& r) -> Body { return KeysArrived{r.u32()}; }},
    {Kind::Join, false, false, readJoin},
    {Kind::Take, false, false, [](Reader& r) -> Body { return Take{r.in(0, kMaxSeats)}; }},
    {Kind::Key, false, false, readKey},
    {Kind::Ping, false, false, [](Reader&) -> Body { return Ping{}; }},
    {Kind::Bye, false, false, [](Reader& r) -> Body { return Bye{r.flag()}; }},
    {Kind::Ask, false, false, [](Reader&) -> Body { return Ask{}; }},
};

// The kind may be a cast of a received byte that names none, so callers must handle the null.
const KindRow* rowOf(Kind kind) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace

Kind kindOf(const Body& body) {
  // Catches a row missing or too many, but not two rows swapped: their order must be kept by hand.
  static_assert(std::variant_size_v<Body> == std::size(kKinds));
  return kKinds[body.index()].kind;
}

bool fromHost(Kind kind) {
  const KindRow* row = rowOf(kind);
  return row && row->from_host;
}

bool mayDeflate(Kind kind) {
  const KindRow* row = rowOf(kind);
  return row && row->may_deflate;
}

Bytes writeBody(const Body& body) {
  Writer w;
  std::visit(BodyWriter{w}, body);
  return w.done();
}

std::optional<Body> readBody(Kind kind, ByteView bytes) {
  const KindRow* row = rowOf(kind);
  if (!row || bytes.size() > kMaxBodyBytes) return std::nullopt;
  Reader r(bytes);
  // The body may be partly zeros when a rule was broken; done() decides whether it counts. It also
  // refuses bytes left over: a Ping with 1 byte of body gives nothing.
  Body body = row->read(r);
  if (!r.done()) return std::nullopt;
  return body;
}

Bytes envelopeHeader(const Session& session, std::uint32_t number) {
  return Writer().u8(kSealVersion).bytes(session).u32(number).done();
}

std::optional<EnvelopeHeader> readEnvelopeHeader(ByteView sealed) {
  // The size is tested first, so that sealed[0] exists when it is read.
  if (sealed.size() < kHeaderBytes + kTagBytes || sealed.size() > kMaxSealedBytes ||
      sealed[0] != kSealVersion)
    return std::nullopt;
  Reader r(sealed.first(kHeaderBytes));
  r.u8();
  EnvelopeHeader header{r.fixed<kSessionBytes>(), r.u32()};
  // Senders number from 1, and Numbering::fresh() turns 0 down as well.
  if (header.number == 0) return std::nullopt;
  return header;
}

Bytes writeInner(Kind kind, const Device& device, const Session& peer, std::uint8_t flags,
                 ByteView body) {
  // No signature yet: signedData() takes these bytes as they are, and appendSignature() puts it at
  // their end, where readInner looks for it.
  return Writer()
      .u8(static_cast<std::uint8_t>(kind))
      .bytes(device)
      .bytes(peer)
      .u8(flags)
      .bytes(body)
      .done();
}

void appendSignature(Bytes& inner, const Signature& signature) {
  inner.insert(inner.end(), signature.begin(), signature.end());
}

std::optional<Inner> readInner(ByteView inner) {
  // With this much there, the subtractions below cannot go under 0 and the signature's copy stays
  // inside `inner`.
  if (inner.size() < kInnerHeadBytes + kSignatureBytes) return std::nullopt;
  Reader r(inner);
  Inner out;
  out.kind = static_cast<Kind>(r.u8());
  const KindRow* row = rowOf(out.kind);
  if (!row) return std::nullopt;
  out.device = r.fixed<kDeviceBytes>();
  out.peer = r.fixed<kSessionBytes>();
  out.flags = r.u8();
  if (out.flags > kFlagDeflated || (out.deflated() && !row->may_deflate)) return std::nullopt;
  const std::size_t body_end = inner.size() - kSignatureBytes;
  out.body = inner.subspan(kInnerHeadBytes, body_end - kInnerHeadBytes);
  // Everything before the signature, the head included; checking the signature is left to the
  // caller.
  out.signed_part = inner.first(body_end);
  std::memcpy(out.signature.data(), inner.data() + body_end, kSignatureBytes);
  return out;
}

// The three are joined with nothing between them, so signer and checker must pass the same header,
// subject and inner bytes without the signature.
Bytes signedData(ByteView header, std::string_view subject, ByteView unsignedInner) {
  Writer w;
  w.bytes(header);
  w.bytes(ByteView(reinterpret_cast<const std::uint8_t*>(subject.data()), subject.size()));
  w.bytes(unsignedInner);
  return w.done();
}

bool isPublicKey(const PublicKey& key) {
  // Looks at the first byte alone, so true does not promise that the rest is a usable key.
  return key[0] == 0x04;
}

}  // namespace pp::table
