// Which relay a window uses: the servers named with --relay, else the NATS
// port of the relay on the host of the table's site (plain on an http site,
// TLS on an https one), as a page without relay.json finds the WebSocket
// port of its own host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pp::table_native {

inline constexpr int kRelayNatsPort = 4216;

// "nats://host:port" or "tls://host:port" addresses, comma-separated; a
// missing port is kRelayNatsPort. Nullopt, with `why`, for anything else.
std::optional<std::vector<std::string>> parseRelayServers(std::string_view list, std::string* why);

// The relay beside the site at `site` (an http:// or https:// address).
std::vector<std::string> relayServersOfSite(std::string_view site);

}  // namespace pp::table_native
