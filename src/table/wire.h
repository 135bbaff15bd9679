// The table's messages on the wire (docs/table-protocol.md), for every console
// that sits at a table: the page's module and the window. No transport and no
// cryptography here: each platform seals, signs and deflates with its own
// library (WebCrypto, OpenSSL, zlib) around these calls.
//
// Sending one message:
//   Bytes body = writeBody(Hello{...});                 // deflate a frame's if you like
//   Bytes header = envelopeHeader(mySession, ++myNumber);
//   Bytes inner = writeInner(kind, myDevice, peer, flags, body);
//   Bytes data = signedData(header, subject, inner);    // ECDSA P-256 SHA-256 over it
//   appendSignature(inner, signatureOf(data));          // 64 bytes r || s
//   relay <- header + AES-256-GCM(key, iv = header[1..13], aad = header + subject, inner)
// Receiving one:
//   auto header = readEnvelopeHeader(sealed);           // else drop "malformed"
//   inner = open(...)                                   // else drop "unauthentic"
//   auto head = readInner(*inner);                      // else drop "malformed"
//   verify(head.signature, signedData(sealed[0..13], subject, head.signed_part)) with the
//     key bound to head.device                          // else drop "unauthentic"
//   Numbering::fresh / see (numbering.h)                // else drop "replayed"
//   body = head.deflated() ? inflate(head.body, kMaxBodyBytes) : head.body
//   auto message = readBody(head.kind, body);           // else drop "malformed"
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pp::table {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr std::uint8_t kSealVersion = 2;
constexpr std::size_t kHeaderBytes = 13;  // version, session, number
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kMaxSealedBytes = 60 * 1024;
constexpr std::size_t kDeviceBytes = 16;
constexpr std::size_t kSessionBytes = 8;
constexpr std::size_t kNonceBytes = 8;
constexpr std::size_t kPublicKeyBytes = 65;  // P-256, uncompressed: 04 || x || y
constexpr std::size_t kSignatureBytes = 64;  // r || s, 32 bytes each
constexpr std::size_t kInnerHeadBytes = 1 + kDeviceBytes + kSessionBytes + 1;
constexpr std::uint8_t kFlagDeflated = 1;
constexpr std::size_t kMaxBodyBytes = 200 * 1024;  // a deflated body, inflated
constexpr int kMaxSeats = 4;
constexpr std::size_t kMaxNameBytes = 40;
constexpr std::size_t kMaxRectangles = 1000;
constexpr std::size_t kMaxBatchFrames = 64;
constexpr std::size_t kMaxAcks = 64;
constexpr std::size_t kMaxTones = 1024;
constexpr std::size_t kMaxProgramBytes = 12;
constexpr std::size_t kMaxRecordBytes = 1024;

using Device = std::array<std::uint8_t, kDeviceBytes>;
using Session = std::array<std::uint8_t, kSessionBytes>;
using Nonce = std::array<std::uint8_t, kNonceBytes>;
using PublicKey = std::array<std::uint8_t, kPublicKeyBytes>;
using Signature = std::array<std::uint8_t, kSignatureBytes>;

enum class Kind : std::uint8_t {
  Hello = 1,
  Away = 2,
  Frame = 3,
  Welcome = 5,
  Notice = 6,
  Ack = 7,
  Frames = 8,
  Join = 10,
  Take = 11,
  Key = 12,
  Ping = 13,
  Bye = 14,
  Ask = 15,
};

enum class NoticeCode : std::uint8_t {
  WaitForTurn = 1,
  SeatTaken = 2,
  HostEndsGame = 3,
  JoinAgain = 4,
};

enum class SeatKind : std::uint8_t { Open = 0, Computer = 1, Guest = 2 };

// The screen's memory as byte grids: mode 0 the text cells (80 x 25 cells of
// 4 bytes), mode 1 the graphics pixels (640 x 200).
struct Grid {
  int width;
  int height;
};
constexpr Grid kGrids[2] = {{320, 25}, {640, 200}};

struct Rectangle {
  std::uint16_t x = 0, y = 0, width = 0, height = 0;
  Bytes bytes;  // width * height, row after row
  bool operator==(const Rectangle&) const = default;
};

struct Tone {
  float frequency_hz = 0;
  float duration_ticks = 0;
  std::int32_t start_delta_us = 0;  // from the frame's host_now_us
  bool operator==(const Tone&) const = default;
};

// The record, the running program and its wait, for what a guest shows
// beside the picture.
struct GameState {
  Bytes record;
  std::string program;
  bool waiting = false;
  bool operator==(const GameState&) const = default;
};

struct Frame {
  std::uint32_t number = 0;
  std::uint8_t mode = 0;
  std::uint8_t cursor_row = 1, cursor_column = 1, foreground = 7, cursor_shown = 0;
  bool whole = false;
  double host_now_us = 0;
  std::vector<Rectangle> rectangles;
  std::vector<Tone> tones;
  std::optional<GameState> state;
  bool operator==(const Frame&) const = default;
};

struct Seat {
  SeatKind kind = SeatKind::Open;
  std::uint8_t guest = 0;  // its holder's guest number, 0 when no guest holds it
  std::string name;        // UTF-8
  bool operator==(const Seat&) const = default;
};

struct Seats {
  std::uint8_t turn = 0;  // 0: the host's keyboard's
  std::vector<Seat> seats;
  bool operator==(const Seats&) const = default;
};

struct Ack {
  std::uint8_t guest = 0;
  std::uint32_t key = 0;
  bool operator==(const Ack&) const = default;
};

// ---- the bodies, one type a kind -------------------------------------------

// host -> all, on h: the host is here; its key and when this session began.
struct Hello {
  std::uint64_t started_ms = 0;
  PublicKey host_key{};
  bool operator==(const Hello&) const = default;
};
struct Away {
  bool operator==(const Away&) const = default;
};
// host -> all, on h: frames numbered one after another, the seats when they
// changed, the guests' keys that arrived.
struct Frames {
  std::vector<Frame> frames;
  bool catch_up = false;
  std::optional<Seats> seats;
  std::vector<Ack> acks;
  bool operator==(const Frames&) const = default;
};
// host -> device: the answer to its join. `keys`: the last key number the host
// took from that device's session, so the guest numbers its next from there.
struct Welcome {
  Nonce nonce{};
  std::uint8_t guest = 0;
  std::uint8_t seat = 0;
  std::uint32_t keys = 0;
  std::uint64_t started_ms = 0;
  PublicKey host_key{};
  bool operator==(const Welcome&) const = default;
};
struct Notice {
  NoticeCode code = NoticeCode::WaitForTurn;
  bool operator==(const Notice&) const = default;
};
struct KeysArrived {
  std::uint32_t key = 0;
  bool operator==(const KeysArrived&) const = default;
};
// guest -> host, on g: here I am, with the key I sign with; the message's
// peer names the host session it answers.
struct Join {
  Nonce nonce{};
  std::uint8_t seat = 0;
  PublicKey device_key{};
  bool operator==(const Join&) const = default;
};
struct Take {
  std::uint8_t seat = 0;
  bool operator==(const Take&) const = default;
};
// A key: kind 1 a character, 2 an extended code; then its two bytes.
struct Key {
  std::uint32_t number = 0;
  std::array<std::uint8_t, 3> key{};
  bool operator==(const Key&) const = default;
};
struct Ping {
  bool operator==(const Ping&) const = default;
};
struct Bye {
  bool for_good = false;
  bool operator==(const Bye&) const = default;
};
struct Ask {
  bool operator==(const Ask&) const = default;
};

using Body = std::variant<Hello, Away, Frame, Frames, Welcome, Notice, KeysArrived, Join, Take, Key,
                          Ping, Bye, Ask>;

Kind kindOf(const Body& body);
// Whether the host sends this kind (else a guest does).
bool fromHost(Kind kind);
// Whether a body of this kind may go deflated.
bool mayDeflate(Kind kind);

Bytes writeBody(const Body& body);
// The body of `kind` from its (inflated) bytes, or nothing when any rule is
// broken: a count or a length out of bounds, a value out of range, a byte too
// few or too many.
std::optional<Body> readBody(Kind kind, ByteView bytes);

// ---- the whole message ---------------------------------------------------

Bytes envelopeHeader(const Session& session, std::uint32_t number);

struct EnvelopeHeader {
  Session session{};
  std::uint32_t number = 0;
};
// The clear header of a sealed message, or nothing when it is none: another
// version, number 0, too short for a header and a tag, longer than the limit.
std::optional<EnvelopeHeader> readEnvelopeHeader(ByteView sealed);

// The message inside the seal without its signature.
Bytes writeInner(Kind kind, const Device& device, const Session& peer, std::uint8_t flags,
                 ByteView body);
void appendSignature(Bytes& inner, const Signature& signature);

struct Inner {
  Kind kind{};
  Device device{};
  Session peer{};  // the session a message is meant for; zeros: none
  std::uint8_t flags = 0;
  ByteView body;         // deflated when flags say so
  ByteView signed_part;  // what the signature covers, with the header and the subject
  Signature signature{};
  bool deflated() const { return (flags & kFlagDeflated) != 0; }
};
// The opened bytes read as far as the signature, or nothing: an unknown kind,
// a flag that is none or that this kind may not carry, too short.
std::optional<Inner> readInner(ByteView inner);

// What a sender signs: the clear header, the subject and the inner message.
Bytes signedData(ByteView header, std::string_view subject, ByteView unsignedInner);

// An uncompressed point's form; whether it lies on the curve is the
// platform's to find when it imports the key. A device's id is the first 16
// bytes of the SHA-256 of its public key; the host's is the table's id.
bool isPublicKey(const PublicKey& key);

}  // namespace pp::table
