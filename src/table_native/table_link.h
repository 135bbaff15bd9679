// The table's link, the same a page makes and opens: the site's address,
// then "#table=ID.KEY" with the table's random id (16 bytes) and key (32
// bytes) in base64url. A browser never sends the fragment to a server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "table_native/bytes.h"

namespace pp::table_native {

inline constexpr std::size_t kTableIdBytes = 16;
inline constexpr std::size_t kTableKeyBytes = 32;

struct Table {
  std::string id;  // base64url, as it stands in the subjects
  Bytes key;       // kTableKeyBytes
};

struct JoinLink {
  std::string site;  // the address before '#'
  Table table;
};

std::string base64url(ByteView bytes);
// The bytes of unpadded base64url text; nullopt for any other character.
std::optional<Bytes> fromBase64url(std::string_view text);

// The link of `table` on the page at `site` (any fragment of it dropped).
std::string joinLinkText(std::string_view site, const Table& table);

// The table of a link, or nullopt with `why` for the user.
std::optional<JoinLink> parseJoinLink(std::string_view text, std::string* why);

// The subject of one of the table's streams: "pp.t.<id>.<stream>".
std::string subjectOf(const Table& table, std::string_view stream);

// The stream of what the host says to one guest's session: "d." and the
// session in hex.
std::string sessionStream(ByteView session);

}  // namespace pp::table_native
