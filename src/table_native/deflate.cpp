// Raw deflate through zlib.
#include "table_native/deflate.h"

#include <zlib.h>

#include <stdexcept>

namespace pp::table_native {
namespace {

// Packs a byte block into a headerless deflate stream and unpacks one again, each with a single
// zlib call into a buffer sized beforehand. The negative window bits leave out zlib's header and
// checksum, so both directions must use the same value.
constexpr int kRawWindowBits = -15;

}  // namespace

Bytes deflateRaw(ByteView bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot deflate");
  Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("zlib could not deflate a frame");
  return out;
}

std::optional<Bytes> inflateRaw(ByteView bytes, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, kRawWindowBits) != Z_OK) return std::nullopt;
  // The spare byte tells a full body from one too long: with a limit of 100 the buffer holds 101,
  // so a 101-byte body ends normally and its length then fails the check.
  Bytes out(limit + 1);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t length = stream.total_out;
  // Bytes left over after the stream's end count as damage too.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole || length > limit) return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace pp::table_native
