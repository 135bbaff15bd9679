// The window at an online table: the relay's line and the host's or the
// guest's part, what the loop asks of them, and what the window shows of the
// table (the link with its QR code, the table's words in notices).
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/segment.h"
#include "table_native/channel.h"
#include "table_native/table_guest.h"
#include "table_native/table_host.h"
#include "window/options.h"
#include "window/table/relay_wake.h"

namespace pp {

class Announcer;

// Where the table's relay is and the page guests open.
struct TablePlace {
  std::vector<std::string> servers;
  std::string site;
};

class WindowTable {
 public:
  virtual ~WindowTable() = default;
  // A key typed at this window; true when the table took it from the game.
  virtual bool takesKey(const KeyCode& key) = 0;
  // Reads what came, sends what is due, shows the table's words.
  virtual void service(Announcer& announcer, std::uint64_t now_ms) = 0;
  // Milliseconds until service() has something to do; -1: none.
  virtual int serviceIn_ms() const = 0;
  // The window's table key (F7): the host shows or hides its link.
  virtual void tableKey(Announcer&) {}
  bool isOurs(const SDL_Event& event) { return wake_.isOurs(event); }

 protected:
  RelayWake wake_;
};

// This window hosts a new table on `segment`'s game: the link is printed,
// copied to the clipboard and shown with its QR code. Throws
// std::runtime_error when the relay's client cannot start.
std::unique_ptr<WindowTable> hostTable(Segment& segment, const TablePlace& place,
                                       Announcer& announcer, const std::uint8_t (&font16)[256][16]);

// This window joins the table of `link` as a guest on its own `segment`.
std::unique_ptr<WindowTable> joinTable(Segment& segment, const table_native::JoinLink& link,
                                       const std::vector<std::string>& servers);

// The relay and site from the options: --relay, else beside the site.
TablePlace tablePlaceOf(const TableOptions& options, const std::string& site);

}  // namespace pp
