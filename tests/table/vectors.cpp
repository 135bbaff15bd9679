/*
 * Loads the test vectors from their text file and writes a decoded message as one line of JSON to
 * hold against them. The envelope's fields come first, then a visitor adds the body's fields to
 * the same object, both through one small writer that places the commas. Bytes use a single hex
 * notation with runs, written and read back by a pair of functions here. The tests compare the
 * lines as plain strings, so the order of keys, the form of numbers and the notation for runs are
 * all part of the expected result.
 */
#include "vectors.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pp::table::testing {
namespace {

// Indexed by the number of the kind, so each name has to stay at its place: number 10 gives
// "join".
constexpr const char* kKindNames[] = {"",       "hello", "away",   "frame", "",     "welcome",
                                      "notice", "ack",   "frames", "",      "join", "take",
                                      "key",    "ping",  "bye",    "ask"};

// Appends JSON piece by piece. comma_ is true once a value or a closing bracket has been written,
// so the next key, value or opening bracket puts a comma first. Nesting is not checked: the caller
// pairs open() with close().
class Json {
 public:
  Json& key(const char* name) {
    separate();
    out_ += '"' + std::string(name) + "\":";
    // The value belongs straight after the colon, so the comma is held back for it.
    comma_ = false;
    return *this;
  }
  Json& open(char c) {
    separate();
    out_ += c;
    comma_ = false;
    return *this;
  }
  // Goes through raw(), not value(), as no comma may stand before a closing bracket; what follows
  // the bracket gets one.
  Json& close(char c) { return raw(std::string(1, c)); }
  Json& number(double v) {
    char text[32];
    // Seventeen significant digits carry a double without loss, and a small whole number comes out
    // plain, 5 as "5".
    std::snprintf(text, sizeof text, "%.17g", v);
    return value(text);
  }
  // Nothing is escaped, so v must hold no quote, backslash or control character.
  Json& text(const std::string& v) { return value('"' + v + '"'); }
  Json& boolean(bool v) { return value(v ? "true" : "false"); }
  Json& bytes(ByteView v) { return text(hexOf(v)); }
  std::string done() const { return out_; }

 private:
  void separate() {
    if (comma_) out_ += ',';
  }
  Json& value(const std::string& v) {
    separate();
    return raw(v);
  }
  Json& raw(const std::string& v) {
    out_ += v;
    comma_ = true;
    return *this;
  }
  std::string out_;
  bool comma_ = false;
};

void frame(Json& j, const Frame& f) {
  j.open('{').key("number").number(f.number).key("mode").number(f.mode);
  j.key("cursor_row").number(f.cursor_row).key("cursor_column").number(f.cursor_column);
  j.key("foreground").number(f.foreground).key("cursor_shown").number(f.cursor_shown);
  j.key("whole").boolean(f.whole).key("host_now_us").number(f.host_now_us);
  j.key("rectangles").open('[');
  for (const Rectangle& r : f.rectangles)
    j.open('{')
        .key("x")
        .number(r.x)
        .key("y")
        .number(r.y)
        .key("width")
        .number(r.width)
        .key("height")
        .number(r.height)
        .key("bytes")
        .bytes(r.bytes)
        .close('}');
  j.close(']').key("tones").open('[');
  for (const Tone& t : f.tones)
    j.open('{')
        .key("frequency_hz")
        .number(t.frequency_hz)
        .key("duration_ticks")
        .number(t.duration_ticks)
        .key("start_delta_us")
        .number(t.start_delta_us)
        .close('}');
  j.close(']').key("state");
  // A frame without a state has the string "none" here, so the key is there in either case.
  if (f.state)
    j.open('{')
        .key("record")
        .bytes(f.state->record)
        .key("program")
        .text(f.state->program)
        .key("waiting")
        .boolean(f.state->waiting)
        .close('}');
  else
    j.text("none");
  j.close('}');
}

// Adds the body's fields to the object describe() has opened and leaves it open. std::visit needs
// a call for every alternative of Body, so bodies that add no fields have empty ones.
struct BodyJson {
  Json& j;
  void operator()(const Hello& b) {
    j.key("started_ms").number(double(b.started_ms)).key("host_key").bytes(b.host_key);
  }
  void operator()(const Away&) {}
  void operator()(const Frame& b) { frame(j.key("frame"), b); }
  void operator()(const Frames& b) {
    j.key("frames").open('[');
    for (const Frame& f : b.frames) frame(j, f);
    j.close(']').key("catch_up").boolean(b.catch_up).key("seats");
    if (b.seats) {
      j.open('{').key("turn").number(b.seats->turn).key("seats").open('[');
      for (const Seat& s : b.seats->seats)
        j.open('{')
            .key("kind")
            .number(double(s.kind))
            .key("guest")
            .number(s.guest)
            .key("name")
            .text(s.name)
            .close('}');
      j.close(']').close('}');
    } else {
      j.text("none");
    }
    j.key("acks").open('[');
    for (const Ack& a : b.acks)
      j.open('{').key("guest").number(a.guest).key("key").number(a.key).close('}');
    j.close(']');
  }
  void operator()(const Welcome& b) {
    j.key("nonce").bytes(b.nonce).key("guest").number(b.guest).key("seat").number(b.seat);
    j.key("keys")
        .number(b.keys)
        .key("started_ms")
        .number(double(b.started_ms))
        .key("host_key")
        .bytes(b.host_key);
  }
  void operator()(const Notice& b) { j.key("code").number(double(b.code)); }
  // The number of a key here, while a Key body writes the key's bytes under the same name.
  void operator()(const KeysArrived& b) { j.key("key").number(b.key); }
  void operator()(const Join& b) {
    j.key("nonce").bytes(b.nonce).key("seat").number(b.seat).key("device_key").bytes(b.device_key);
  }
  void operator()(const Take& b) { j.key("seat").number(b.seat); }
  void operator()(const Key& b) { j.key("number").number(b.number).key("key").bytes(b.key); }
  void operator()(const Ping&) {}
  void operator()(const Bye& b) { j.key("for_good").boolean(b.for_good); }
  void operator()(const Ask&) {}
};

}  // namespace

// Four or more equal bytes become one token with a decimal count: five zeros and ff give "00*5
// ff". Shorter runs are written out byte by byte. No bytes give an empty string.
std::string hexOf(ByteView bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i]) ++run;
    if (!out.empty()) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
    // The vectors' text depends on this limit; another one would change the lines describe()
    // writes.
    if (run >= 4) {
      out += '*' + std::to_string(run);
      i += run;
    } else {
      ++i;
    }
  }
  return out;
}

// Reads what hexOf() writes: the first two characters of a token are the byte, the decimal after a
// star its count, so "0a*3" gives three bytes. Text that is not hex makes std::stoul throw.
Bytes bytesOfHex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const std::uint8_t byte =
        static_cast<std::uint8_t>(std::stoul(token.substr(0, 2), nullptr, 16));
    const std::size_t star = token.find('*');
    out.insert(out.end(), star == std::string::npos ? 1 : std::stoul(token.substr(star + 1)), byte);
  }
  return out;
}

// The kind's name is taken from inner and the fields from what body holds; the two are not checked
// against each other, so the caller passes a body read as that kind.
std::string describe(const Inner& inner, const Body& body) {
  Json j;
  j.open('{').key("kind").text(kKindNames[static_cast<int>(inner.kind)]);
  j.key("device")
      .bytes(inner.device)
      .key("peer")
      .bytes(inner.peer)
      .key("flags")
      .number(inner.flags);
  j.key("signature").bytes(inner.signature);
  std::visit(BodyJson{j}, body);
  return j.close('}').done();
}

// A "vector" line starts an entry and the "bytes" and "read" lines after it fill that entry, so it
// has to come first. Other lines are passed over. A file that cannot be opened throws, as an empty
// list would let a loop over the vectors pass without checking anything.
std::vector<Vector> loadVectors() {
  std::ifstream in(PP_SOURCE_DIR "/tests/data/table_vectors.txt");
  if (!in) throw std::runtime_error("tests/data/table_vectors.txt is missing");
  std::vector<Vector> vectors;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("vector ", 0) == 0)
      vectors.push_back(Vector{line.substr(7), {}, {}});
    else if (line.rfind("bytes ", 0) == 0) {
      // Added to what is there, so a long message may be spread over several "bytes" lines.
      const Bytes more = bytesOfHex(line.substr(6));
      vectors.back().bytes.insert(vectors.back().bytes.end(), more.begin(), more.end());
    } else if (line.rfind("read ", 0) == 0) {
      vectors.back().read = line.substr(5);
    }
  }
  return vectors;
}

}  // namespace pp::table::testing
