// The words a device at a table shows of it, the window and the page alike
// (UTF-8; the window draws the ellipsis, which its glyphs lack, as three
// dots): the notices the host sends, and a guest's lasting word, decided
// from what it knows of the relay and the host.
#pragma once

#include <cstdint>
#include <string_view>

#include "table/wire.h"

namespace pp::table {

// A host silent this long is away: it says hello after 5 s of nothing else.
inline constexpr std::int64_t kHostAway_ms = 12'000;
// A host silent this long has made another table (a new tab) or left.
inline constexpr std::int64_t kHostGone_ms = 30'000;

inline constexpr std::string_view kConnectingWord = "Connecting to the relay…";
inline constexpr std::string_view kReconnectingWord = "Reconnecting to the relay…";
inline constexpr std::string_view kJoiningWord = "Joining the table…";
inline constexpr std::string_view kHostAwayWord = "The host is away";
inline constexpr std::string_view kHostGoneWord = "The host is gone: ask the host for a new link";
inline constexpr std::string_view kKeyDroppedWord = "The host has not answered: the key is dropped";

// What the host's notice shows; "" for one that shows nothing (join again).
std::string_view noticeWord(NoticeCode code);

enum class RelayState : std::uint8_t { Connecting, Connected, Reconnecting };

// A device's word of its relay, all that a host shows; "" while connected.
std::string_view relayWord(RelayState relay);

// What a guest knows of its table when it says where it stands.
struct GuestSight {
  RelayState relay = RelayState::Connecting;
  // A host has welcomed this device.
  bool joined = false;
  // The host said it is away, and has said nothing since.
  bool host_away = false;
  // Since the host last spoke or the relay came back, whichever is later:
  // while the relay is gone the host cannot be heard, so its silence then
  // is not the host's.
  std::int64_t host_silent_ms = 0;
};

// A guest's lasting word, its relay's first; "" while all is well.
std::string_view guestWord(const GuestSight& sight);

}  // namespace pp::table
