// The relay's addresses for a native console.
#include "table_native/relay_servers.h"

#include <algorithm>
#include <cctype>

namespace pp::table_native {
namespace {

bool isHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
         c == '[' || c == ']' || c == ':';
}

// "host" or "host:port" with a port of digits; an IPv6 address in brackets.
bool isHostAndPort(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), isHostCharacter)) return false;
  // The search for a port starts at the closing bracket, so an IPv6 address's own colons are
  // passed over: in "[::1]:4222" the bracket is at 4, the colon at 5 and the port is "4222".
  const std::size_t close = text.starts_with('[') ? text.find(']') : 0;
  if (close == std::string_view::npos) return false;
  const std::size_t colon = text.find(':', close);
  if (colon == std::string_view::npos) return true;
  // A second colon without brackets, as in "fe80::1", leaves unclear where a port would begin.
  if (!text.starts_with('[') && text.find(':', colon + 1) != std::string_view::npos) return false;
  const std::string_view port = text.substr(colon + 1);
  return !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

bool hasPort(std::string_view host) {
  if (!host.starts_with('[')) return host.find(':') != std::string_view::npos;
  const std::size_t close = host.find(']');
  return close != std::string_view::npos && close + 1 < host.size() && host[close + 1] == ':';
}

}  // namespace

std::optional<std::vector<std::string>> parseRelayServers(std::string_view list, std::string* why) {
  std::vector<std::string> servers;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view server = list.substr(0, comma);
    // A trailing comma leaves an empty rest and ends the loop, while an empty entry between two
    // commas has no scheme and is refused.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    const std::size_t scheme = server.find("://");
    const std::string_view name = scheme == std::string_view::npos ? "" : server.substr(0, scheme);
    std::string_view host = scheme == std::string_view::npos ? "" : server.substr(scheme + 3);
    if (host.ends_with('/')) host.remove_suffix(1);
    if ((name != "nats" && name != "tls") || !isHostAndPort(host)) {
      *why = "--relay takes nats://HOST:PORT or tls://HOST:PORT addresses, comma-separated, not '" +
             std::string(server) + "'";
      return std::nullopt;
    }
    servers.push_back(std::string(name) + "://" + std::string(host) +
                      (hasPort(host) ? "" : ":" + std::to_string(kRelayNatsPort)));
  }
  if (servers.empty()) {
    *why = "--relay names no server";
    return std::nullopt;
  }
  return servers;
}

std::vector<std::string> relayServersOfSite(std::string_view site) {
  const bool secure = site.starts_with("https://");
  std::string_view rest = site.substr(site.find("://") + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Without an '@', npos + 1 wraps to 0 and the whole authority stays.
  authority = authority.substr(authority.find('@') + 1);
  std::string_view host = authority;
  if (host.starts_with('['))
    host = host.substr(0, host.find(']') + 1);
  else
    host = host.substr(0, host.find(':'));
  return {std::string(secure ? "tls://" : "nats://") + std::string(host) + ":" +
          std::to_string(kRelayNatsPort)};
}

}  // namespace pp::table_native
