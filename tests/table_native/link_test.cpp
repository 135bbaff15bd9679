// The table's link as a page makes it, and the relay a window finds from it.
#include <gtest/gtest.h>

#include "table_native/relay_servers.h"
#include "table_native/table_link.h"

namespace pp::table_native {
namespace {

// Checks the text forms a window depends on to find a table: base64url, the join link with its id
// and key, and the relay addresses. Links are parsed and written back to the same text, so a
// change on one side alone shows up here. The id is compared as text, while the key is compared
// through its decoded bytes.
constexpr const char* kId = "AAECAwQFBgcICQoLDA0ODw";
constexpr const char* kKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8";

TEST(TableLink, Base64urlAsThePageWritesIt) {
  Bytes bytes;
  for (int n = 0; n < 32; ++n) bytes.push_back(static_cast<std::uint8_t>(n));
  EXPECT_EQ(base64url(bytes), kKey);
  EXPECT_EQ(fromBase64url(kKey), bytes);
  // The bits 111110 111111 1111(00) are 62, 63 and 60, so this pair reaches both characters that
  // differ from plain base64, and shows that no padding is written.
  EXPECT_EQ(base64url(Bytes{0xfb, 0xff}), "-_8");
  EXPECT_FALSE(fromBase64url("ab+c"));
  // One character carries six bits, too few for a byte.
  EXPECT_FALSE(fromBase64url("a"));
}

TEST(TableLink, ReadsThePagesLinkAndWritesItBack) {
  const std::string link =
      std::string("https://example.org/pp/index.html?relay=wss%3A%2F%2Fr#table=") + kId + "." +
      kKey;
  std::string why;
  const std::optional<JoinLink> joined = parseJoinLink(link, &why);
  ASSERT_TRUE(joined) << why;
  EXPECT_EQ(joined->site, "https://example.org/pp/index.html?relay=wss%3A%2F%2Fr");
  EXPECT_EQ(joined->table.id, kId);
  EXPECT_EQ(base64url(joined->table.key), kKey);
  EXPECT_EQ(joinLinkText(joined->site, joined->table), link);
  // A fragment the site already has is replaced, not added to.
  EXPECT_EQ(joinLinkText("http://127.0.0.1:8015/#host", joined->table),
            std::string("http://127.0.0.1:8015/#table=") + kId + "." + kKey);
  EXPECT_EQ(subjectOf(joined->table, "h"), std::string("pp.t.") + kId + ".h");
}

TEST(TableLink, RefusesDamagedLinks) {
  const std::string id = kId;
  const std::string key = kKey;
  // In order: no table fragment, a scheme that is not a web page's, no dot, an id one short, a key
  // one long, a key of the right length ending in a foreign character, and two dots.
  for (const std::string& link : {
           "http://example.org/" + id + "." + key,
           "file:///x#table=" + id + "." + key,
           "http://x/#table=" + id + key,
           "http://x/#table=" + id.substr(1) + "." + key,
           "http://x/#table=" + id + "." + key + "A",
           "http://x/#table=" + id + "." + key.substr(0, 42) + "*",
           "http://x/#table=" + id + ".." + key,
       }) {
    // Fresh for each link, so an earlier reason cannot pass for this one's.
    std::string why;
    EXPECT_FALSE(parseJoinLink(link, &why)) << link;
    EXPECT_FALSE(why.empty());
  }
}

TEST(RelayServers, NamedOrBesideTheSite) {
  std::string why;
  // A port that is named stays; one left out becomes 4216.
  EXPECT_EQ(parseRelayServers("nats://127.0.0.1:4300,tls://relay.example.org", &why),
            (std::vector<std::string>{"nats://127.0.0.1:4300", "tls://relay.example.org:4216"}));
  EXPECT_EQ(parseRelayServers("nats://[::1]:5000/", &why),
            (std::vector<std::string>{"nats://[::1]:5000"}));
  for (const char* bad :
       {"", "ws://127.0.0.1:8016", "nats://", "nats://a b", "nats://h:port", "nats://h:1:2"}) {
    EXPECT_FALSE(parseRelayServers(bad, &why)) << bad;
  }
  // The page's scheme picks the relay's, http giving nats and https giving tls; the page's own
  // port, user, path and query are dropped.
  EXPECT_EQ(relayServersOfSite("http://127.0.0.1:8015/index.html"),
            (std::vector<std::string>{"nats://127.0.0.1:4216"}));
  EXPECT_EQ(relayServersOfSite("https://user@games.example.org/pp/?relay=x"),
            (std::vector<std::string>{"tls://games.example.org:4216"}));
  EXPECT_EQ(relayServersOfSite("http://[::1]:8015/"),
            (std::vector<std::string>{"nats://[::1]:4216"}));
}

}  // namespace
}  // namespace pp::table_native
