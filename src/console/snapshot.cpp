// Taking a snapshot off the segment, writing and reading its file form, and restoring it.
#include "console/snapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

#include "runtime/program.h"
#include "runtime/record_check.h"
#include "runtime/record_codes.h"

namespace pp {
namespace {

constexpr char kMagic[8] = {'P', 'A', 'W', 'N', 'S', 'N', 'A', 'P'};
// 8 + 4 + 4 = 16 bytes: the magic, the version and the payload's length, which decodeSnapshot
// reads back in that order.
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4;
constexpr std::size_t kChecksumBytes = 4;
// Fixed width for the name, filled up with zeros: "HOPPER1" takes seven bytes and leaves one zero,
// "PAWNS" leaves three.
constexpr std::size_t kProgramBytes = 8;
// Far above the longest payload: the record with texts of full length and
// the graphics picture.
constexpr std::size_t kMaxPayloadBytes = 1 << 20;

// Cells are kept as their four bytes in order.
static_assert(sizeof(TextCell) == 4);

// Builds numbers byte by byte, lowest first, so the file is the same whatever byte order the
// machine has. Reader's methods mirror these one for one; a change to one side needs the same
// change in the other.
class Writer {
 public:
  void bytes(const void* data, std::size_t n) { out_.append(static_cast<const char*>(data), n); }
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int k = 0; k < 4; ++k) u8(static_cast<std::uint8_t>(v >> (8 * k)));
  }
  void i16(std::int16_t v) {
    // Through unsigned, so that the shift brings in no sign bits: -2 becomes 0xFFFE and is written
    // FE FF.
    const auto u = static_cast<std::uint16_t>(v);
    u8(static_cast<std::uint8_t>(u));
    u8(static_cast<std::uint8_t>(u >> 8));
  }
  // One length byte and then only the characters in use, so the payload's size varies with the
  // names.
  void text(const RecordText& t) {
    u8(static_cast<std::uint8_t>(t.length));
    bytes(t.chars, t.length);
  }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// Reads until the bytes run out; after that every read gives zero and ok()
// is false.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == in_.size(); }
  std::string_view bytes(std::size_t n) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could for a huge
    // n. A failed read moves nothing and makes every later one fail too.
    if (!ok_ || in_.size() - at_ < n) {
      ok_ = false;
      return {};
    }
    const std::string_view out = in_.substr(at_, n);
    at_ += n;
    return out;
  }
  std::uint8_t u8() {
    const std::string_view b = bytes(1);
    return b.empty() ? 0 : static_cast<std::uint8_t>(b[0]);
  }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(u8()) << (8 * k);
    return v;
  }
  std::int16_t i16() {
    // The two declarators are initialised in order, so the low byte is surely read first; two u8()
    // calls within one expression would have no fixed order.
    const std::uint16_t lo = u8(), hi = u8();
    return static_cast<std::int16_t>(lo | (hi << 8));
  }
  bool text(RecordText& t) {
    const std::uint8_t n = u8();
    // A length over the capacity is refused before anything is assigned. ok() stays true in this
    // case, so callers must look at the result itself.
    if (n > RecordText::kCapacity) return false;
    t.assign(bytes(n));
    return ok_;
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// CRC-32 as zlib computes it, in both builds (the web one has no zlib):
// eight bytes a step, each through a table of its own.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
// Built at compile time. t[0][n] is the remainder of the single byte n, worked out bit by bit;
// t[k][n] is that of n followed by k zero bytes, each table made from the one before it.
constexpr CrcTables kCrcTables = [] {
  CrcTables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::size_t k = 1; k < t.size(); ++k)
    for (std::uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  return t;
}();

std::uint32_t le32At(const unsigned char* p) {
  // The top byte is made unsigned before its shift, since a byte of 0x80 or more shifted by 24
  // would not fit an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t checksum(std::string_view bytes) {
  const CrcTables& t = kCrcTables;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (; n >= 8; n -= 8, p += 8) {
    // The running value is folded into the first four bytes only. The first byte of the eight
    // still has seven after it and so goes through t[7]; the last has none and goes through t[0].
    const std::uint32_t lo = crc ^ le32At(p);
    const std::uint32_t hi = le32At(p + 4);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  // The up to seven bytes left over go one at a time, which gives the same value as the wide step
  // would.
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  // With no bytes at all neither loop runs and the two inversions cancel, giving 0.
  return crc ^ 0xFFFFFFFFu;
}

// The order of the fields here is the file format. readRecord must take them in the same order,
// and a change to it calls for a new kSnapshotVersion, as nothing else tells an old layout from a
// new one.
void writeRecord(Writer& w, const GameRecord& r) {
  for (std::int16_t v : r.piecesHome) w.i16(v);
  w.i16(r.winnerCode);
  for (const RecordText& name : r.playerName) w.text(name);
  w.text(r.chosenPiece);
  for (std::int16_t v : {r.playerCount, r.soundOff, r.soundToggleCount, r.turnIndex,
                         r.currentPlayer, r.diceValue, r.returnFlag, r.captureFlag})
    w.i16(v);
  for (std::int16_t v : r.piecePosition) w.i16(v);
}

// A number read past the end comes back as zero without stopping the loops, so only the final ok()
// catches a record cut short there. Texts stop at once.
bool readRecord(Reader& in, GameRecord& r) {
  for (std::int16_t& v : r.piecesHome) v = in.i16();
  r.winnerCode = in.i16();
  for (RecordText& name : r.playerName)
    if (!in.text(name)) return false;
  if (!in.text(r.chosenPiece)) return false;
  for (std::int16_t* v : {&r.playerCount, &r.soundOff, &r.soundToggleCount, &r.turnIndex,
                          &r.currentPlayer, &r.diceValue, &r.returnFlag, &r.captureFlag})
    *v = in.i16();
  for (std::int16_t& v : r.piecePosition) v = in.i16();
  return in.ok();
}

// The bytes of the picture of the screen's mode, the one a snapshot keeps.
std::string_view keptPicture(const Screen& screen) {
  // The view points into `screen` itself, so it holds only as long as that screen does.
  if (screen.mode == ScreenMode::Graphics)
    return {reinterpret_cast<const char*>(screen.pixels), sizeof screen.pixels};
  return {reinterpret_cast<const char*>(screen.cells), sizeof screen.cells};
}
// Must choose as keptPicture does: readPayload takes the size from that one and copies to the
// address from this one.
void* keptPictureRoom(Screen& screen) {
  if (screen.mode == ScreenMode::Graphics) return screen.pixels;
  return screen.cells;
}

std::string screenProblem(const Screen& screen) {
  // The column may stand one past the last, the row may not. A cursor byte of 200 was read as -56
  // and fails here as well.
  if (screen.cursor_row < 1 || screen.cursor_row > kTextRows || screen.cursor_column < 1 ||
      screen.cursor_column > kTextColumns + 1)
    return "the cursor is off the screen";
  if (screen.foreground > 15 || screen.background > 15 || screen.blink > 1)
    return "a colour is out of range";
  if (screen.mode == ScreenMode::Graphics) {
    const std::uint8_t* pixels = &screen.pixels[0][0];
    if (std::any_of(pixels, pixels + sizeof screen.pixels, [](std::uint8_t c) { return c > 15; }))
      return "a pixel of the picture has no colour";
  } else {
    const TextCell* cells = &screen.cells[0][0];
    if (std::any_of(cells, cells + kTextRows * kTextColumns, [](const TextCell& c) {
          return c.foreground > 15 || c.background > 15 || c.blink > 1;
        }))
      return "a cell of the picture has no colour";
  }
  return {};
}

// Fills `s` in file order and returns an empty string when all is well. On a problem `s` is left
// partly filled, and decodeSnapshot drops it.
std::string readPayload(std::string_view payload, Snapshot& s) {
  Reader in(payload);
  const std::string_view name = in.bytes(kProgramBytes);
  s.program.assign(name.data(), strnlen(name.data(), name.size()));
  const std::uint8_t mode = in.u8();
  s.screen.cursor_row = static_cast<std::int8_t>(in.u8());
  s.screen.cursor_column = static_cast<std::int8_t>(in.u8());
  s.screen.foreground = in.u8();
  s.screen.background = in.u8();
  s.screen.blink = in.u8();
  if (!in.ok()) return "it ends before its screen";
  // Whatever follows the name must be zeros, so each name has just one form in the file.
  if (!isProgramName(s.program) || name.find_first_not_of('\0', s.program.size()) != name.npos)
    return "it names no program of the game";
  // Checked before the cast, because the mode decides below how many bytes the picture has and
  // where they go.
  if (mode > 1) return "its screen mode " + std::to_string(mode) + " is none of the game's";
  s.screen.mode = static_cast<ScreenMode>(mode);
  if (!readRecord(in, s.record)) return "its game state record is cut short or garbled";
  const std::string_view picture = in.bytes(keptPicture(s.screen).size());
  if (!in.ok()) return "its picture is cut short";
  std::memcpy(keptPictureRoom(s.screen), picture.data(), picture.size());
  // Bytes left over mean that the payload is longer than its own mode and texts call for.
  if (!in.atEnd()) return "it holds more than a saved game";
  if (std::string problem = screenProblem(s.screen); !problem.empty()) return problem;
  return recordProblem(s.record, s.program);
}

}  // namespace

// Pictures are compared only for the mode in use; leftovers in the other one do not make two
// snapshots differ.
bool Snapshot::operator==(const Snapshot& other) const {
  const Screen& a = screen;
  const Screen& b = other.screen;
  return program == other.program && std::memcmp(&record, &other.record, sizeof record) == 0 &&
         std::tie(a.mode, a.cursor_row, a.cursor_column, a.foreground, a.background, a.blink) ==
             std::tie(b.mode, b.cursor_row, b.cursor_column, b.foreground, b.background, b.blink) &&
         keptPicture(a) == keptPicture(b);
}

Snapshot takeSnapshot(const Segment& segment, std::string_view program) {
  Snapshot s;
  takeSnapshotInto(s, segment, program);
  return s;
}

void takeSnapshotInto(Snapshot& s, const Segment& segment, std::string_view program) {
  s.program = program;
  s.record = segment.game;
  s.screen = segment.screen;
}

void restoreSnapshot(Segment& segment, const Snapshot& s) {
  segment.game = s.record;
  segment.screen = s.screen;
  // Marked last, once the new record and screen are both in place.
  markPictureChanged(segment);
}

Keeping keepingAt(const GameRecord& record, std::string_view program) {
  // The win is tested first, so it forgets the game even when a move program starts or the return
  // flag is still set.
  if (isWonGame(record.winnerCode)) return Keeping::Forget;
  if (program.starts_with("HOPPER") || record.returnFlag == kMoveReturned) return Keeping::Keep;
  return Keeping::Leave;
}

bool endedThroughEndScreen(const Segment& segment, int exit_status) {
  return exit_status == 0 && chainEnded(segment);
}

std::string encodeSnapshot(const Snapshot& s) {
  Writer payload;
  char name[kProgramBytes] = {};
  // The array starts as zeros, which gives the padding; the minimum keeps a longer name from
  // running over it.
  std::memcpy(name, s.program.data(), std::min(s.program.size(), kProgramBytes));
  payload.bytes(name, sizeof name);
  payload.u8(static_cast<std::uint8_t>(s.screen.mode));
  payload.u8(static_cast<std::uint8_t>(s.screen.cursor_row));
  payload.u8(static_cast<std::uint8_t>(s.screen.cursor_column));
  payload.u8(s.screen.foreground);
  payload.u8(s.screen.background);
  payload.u8(s.screen.blink);
  writeRecord(payload, s.record);
  const std::string_view picture = keptPicture(s.screen);
  payload.bytes(picture.data(), picture.size());
  // The payload is complete before the file is begun, since its length is written ahead of it.
  Writer file;
  file.bytes(kMagic, sizeof kMagic);
  file.u32(kSnapshotVersion);
  file.u32(static_cast<std::uint32_t>(payload.str().size()));
  file.bytes(payload.str().data(), payload.str().size());
  file.u32(checksum(payload.str()));
  return std::move(file.str());
}

// The checks go from the outside in: magic, version, size, check sum, and only then the values.
// The version comes before the sizes, so a file of another format is reported as that and not as
// damaged.
DecodedSnapshot decodeSnapshot(std::string_view bytes) {
  auto problem = [](std::string text) { return DecodedSnapshot{std::nullopt, std::move(text)}; };
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return problem("it is no saved game of PAWNS-PARADE");
  Reader header(bytes.substr(sizeof kMagic));
  const std::uint32_t version = header.u32();
  const std::uint32_t length = header.u32();
  if (!header.ok()) return problem("it ends within its header (truncated)");
  if (version != kSnapshotVersion)
    return problem("it was saved by another version of the game (format " +
                   std::to_string(version) + ")");
  // This also keeps the sum below from wrapping where size_t has 32 bits: a length of 0xFFFFFFFF
  // plus 20 would come out as 19.
  if (length > kMaxPayloadBytes) return problem("it claims an impossible size");
  const std::size_t whole = kHeaderBytes + length + kChecksumBytes;
  if (bytes.size() < whole)
    return problem("it is cut short: " + std::to_string(bytes.size()) + " of " +
                   std::to_string(whole) + " bytes (truncated)");
  if (bytes.size() > whole) return problem("it has bytes after its end");
  const std::string_view payload = bytes.substr(kHeaderBytes, length);
  // The size is known to match exactly by now, so just the four bytes of the check sum remain
  // after the payload.
  if (Reader(bytes.substr(kHeaderBytes + length)).u32() != checksum(payload))
    return problem("its check sum does not match: the file is damaged");
  Snapshot s;
  if (std::string why = readPayload(payload, s); !why.empty()) return problem(why);
  return DecodedSnapshot{std::move(s), {}};
}

}  // namespace pp
