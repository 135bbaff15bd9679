// The table's link and its base64url text.
#include "table_native/table_link.h"

#include <array>

namespace pp::table_native {
namespace {

// Turns table links into text and back, and names the message streams of a table. joinLinkText()
// and parseJoinLink() are opposites that share the fragment marker and the dot between id and key.
// Both rest on the base64url pair, which moves bits through a small accumulator and writes no
// padding. The functions keep no state.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kFragment = "#table=";

int valueOf(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Unpadded base64url of exactly `bytes` bytes.
std::optional<Bytes> decodedOfLength(std::string_view text, std::size_t bytes) {
  // Checked before decoding: 16 bytes need (64 + 2) / 3 = 22 characters, 32 bytes need 43.
  if (text.size() != (bytes * 4 + 2) / 3) return std::nullopt;
  std::optional<Bytes> decoded = fromBase64url(text);
  if (!decoded || decoded->size() != bytes) return std::nullopt;
  return decoded;
}

bool isWebAddress(std::string_view site) {
  return site.starts_with("http://") || site.starts_with("https://");
}

}  // namespace

std::string base64url(ByteView bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::uint8_t byte : bytes) {
    // Old bits fall off the top of the accumulator; only the low `count` bits still matter. The
    // single byte 0xFF gives '_' from its first six bits, then the two left over are padded with
    // zeros to 48, 'w'.
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += kAlphabet[(bits >> count) & 63];
    }
  }
  if (count > 0) text += kAlphabet[(bits << (6 - count)) & 63];
  return text;
}

std::optional<Bytes> fromBase64url(std::string_view text) {
  Bytes bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int value = valueOf(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // The cast drops the bits above this byte, which were stored already.
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  // A lone sixth of a byte is no base64.
  if (count >= 6) return std::nullopt;
  return bytes;
}

std::string joinLinkText(std::string_view site, const Table& table) {
  // Without a '#', `hash` is npos and substr() keeps the whole site.
  const std::size_t hash = site.find('#');
  return std::string(site.substr(0, hash)) + std::string(kFragment) + table.id + "." +
         base64url(table.key);
}

std::optional<JoinLink> parseJoinLink(std::string_view text, std::string* why) {
  const std::size_t hash = text.find(kFragment);
  const std::string_view site = text.substr(0, hash);
  if (hash == std::string_view::npos || !isWebAddress(site)) {
    *why = "a table's link is the page's address with #table=... after it";
    return std::nullopt;
  }
  const std::string_view pair = text.substr(hash + kFragment.size());
  const std::size_t dot = pair.find('.');
  const std::string_view id = pair.substr(0, dot);
  // A pair without a dot has no key, so it ends in the damaged-link answer below.
  const std::optional<Bytes> key = dot == std::string_view::npos
                                       ? std::nullopt
                                       : decodedOfLength(pair.substr(dot + 1), kTableKeyBytes);
  // The id is decoded only to check it; the link keeps its text, which subjectOf() uses as it
  // stands.
  if (!decodedOfLength(id, kTableIdBytes) || !key) {
    *why = "the link is damaged: ask the host for it again";
    return std::nullopt;
  }
  return JoinLink{std::string(site), Table{std::string(id), *key}};
}

std::string subjectOf(const Table& table, std::string_view stream) {
  return "pp.t." + table.id + "." + std::string(stream);
}

std::string sessionStream(ByteView session) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "d.";
  for (std::uint8_t b : session) {
    // High half first, always two digits, so the byte 0x0a becomes "0a".
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace pp::table_native
