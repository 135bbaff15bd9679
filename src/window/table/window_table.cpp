// The window's host and guest at a table.
#include "window/table/window_table.h"

#include <SDL_clipboard.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "table_native/relay_servers.h"
#include "window/announcer.h"
#include "window/table/table_panel.h"

namespace pp {
namespace {

using table_native::Channel;
using table_native::DeviceKey;

// 76 glyphs of 8 pixels make a line of the link 608 pixels wide, before the panel's insets.
constexpr std::size_t kLinkColumns = 76;
// A word of the table is shown again this often while it holds.
constexpr std::uint64_t kStatusShown_ms = 60'000;

// Turns a due time into a wait: negative means nothing is due and stays -1, and a time already
// past gives 0. The rest is rounded up, 1500 microseconds to 2 ms, since rounding down would wake
// the loop early and have it spin through waits of 0.
int untilService_ms(std::int64_t next_us) {
  if (next_us < 0) return -1;
  const std::int64_t left_us = next_us - monotonicMicros();
  return left_us <= 0 ? 0 : static_cast<int>((left_us + 999) / 1000);
}

// On the terminal when the window leaves its table.
void tellRefused(const table_native::Dropped& dropped) {
  // An empty note means there is nothing to tell, and nothing is printed.
  const std::string note = table_native::refusedNote(dropped);
  if (!note.empty()) std::fprintf(stderr, "pawns: %s\n", note.c_str());
}

// The table's lasting word shows while it holds: again once a notice of the
// window's own or a flash has gone over it, or it has run out.
class LastingWord {
 public:
  // Called on each service. A new word is announced at once; the same word only when no notice has
  // time left, so a flash runs its course before the word returns. An empty word withdraws the
  // notice just once, on the change, and so leaves later notices of others alone.
  void show(Announcer& announcer, std::string_view word, std::uint64_t now_ms) {
    const bool changed = word != word_;
    word_ = word;
    if (word_.empty()) {
      if (changed) announcer.withdraw();
      return;
    }
    if (changed || announcer.remaining_ms(now_ms) <= 0)
      announcer.announce(tableWordGlyphs(word_), now_ms, kStatusShown_ms);
  }

 private:
  std::string word_;
};

std::int64_t wallClock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The channel calls wake_ from the relay's threads. wake_ belongs to the base class, so it exists
// before channel_ is built and is still there while channel_ is destroyed.
class HostedTable final : public WindowTable {
 public:
  HostedTable(Segment& segment, const TablePlace& place, DeviceKey key, table_native::Table table,
              const std::uint8_t (&font16)[256][16])
      : link_(table_native::joinLinkText(place.site, table)),
        channel_(table, std::move(key), place.servers, [this] { wake_.wake(); }),
        host_(segment, channel_, wallClock_ms()),
        font16_(font16) {}
  // The body runs before the members are destroyed, so the channel can still be asked what it
  // dropped.
  ~HostedTable() override { tellRefused(channel_.dropped()); }

  void start(Announcer& announcer) {
    // The link is the table's key: it goes to this user only, never to a log.
    std::printf(
        "pawns: this window hosts an online table; its link (copied to the clipboard):\n%s\n",
        link_.c_str());
    // Output to a pipe or a file is buffered, and without the flush the link could stay unseen
    // while the table runs.
    std::fflush(stdout);
    // A failed copy is only reported: the link is already printed and the panel still shows it.
    if (SDL_SetClipboardText(link_.c_str()) != 0)
      std::fprintf(stderr, "pawns: the link could not be copied to the clipboard: %s\n",
                   SDL_GetError());
    showLink(announcer, true);
  }

  bool takesKey(const KeyCode& key) override { return host_.takesKey(key, monotonicMicros()); }

  void service(Announcer& announcer, std::uint64_t now_ms) override {
    // The host is serviced first, as that can bring both a flash and a new status. The flash is
    // announced before the status, so an unchanged status sees its time left and does not replace
    // it.
    host_.service(monotonicMicros());
    const std::string flash = host_.takeFlash();
    if (!flash.empty()) announcer.announce(tableWordGlyphs(flash), now_ms);
    status_.show(announcer, host_.status(), now_ms);
  }

  int serviceIn_ms() const override {
    return untilService_ms(host_.nextService_us(monotonicMicros()));
  }

  // The announcer is asked whether a panel is up, so no flag here can fall out of step with it.
  void tableKey(Announcer& announcer) override { showLink(announcer, !announcer.hasPanel()); }

 private:
  void showLink(Announcer& announcer, bool shown) {
    if (!shown) {
      announcer.setPanel({});
      return;
    }
    std::vector<std::string> lines{"Online table: open this link to join (F7 hides it)"};
    // The panel writes the link in pieces, but the QR code is made from link_ uncut.
    for (std::string& line : wrappedLines(link_, kLinkColumns)) lines.push_back(std::move(line));
    announcer.setPanel(linkPanelImage(lines, link_, font16_));
  }

  std::string link_;
  Channel channel_;
  table_native::TableHost host_;
  // Only a reference: the font has to outlive the table.
  const std::uint8_t (&font16_)[256][16];
  LastingWord status_;
};

// While the seats panel is open, keys go to it and not to the game. Key handling has no announcer,
// so closing by Escape is only noted there and carried out by the next service().
class JoinedTable final : public WindowTable {
 public:
  // Each join generates a new key, so joining the same link again does not reuse the earlier one.
  JoinedTable(Segment& segment, const table_native::JoinLink& link,
              const std::vector<std::string>& servers)
      : channel_(link.table, DeviceKey::generate(), servers, [this] { wake_.wake(); }),
        guest_(segment, channel_),
        font16_(segment.font16) {}
  ~JoinedTable() override { tellRefused(channel_.dropped()); }

  bool takesKey(const KeyCode& key) override {
    // Keys the panel has no use for are taken as well, so that none slips through to the game
    // behind it.
    if (seats_shown_) {
      seatKey(key);
      return true;
    }
    guest_.keyTyped(key, monotonicMicros());
    return true;
  }

  // F7 shows the seats, and while they show, a digit takes one.
  void tableKey(Announcer& announcer) override {
    seats_shown_ = !seats_shown_;
    showSeats(announcer);
  }

  void service(Announcer& announcer, std::uint64_t now_ms) override {
    guest_.service(monotonicMicros());
    // Done before the comparison below, so that a panel being closed is not drawn afresh first.
    if (seats_close_) {
      seats_close_ = false;
      seats_shown_ = false;
      showSeats(announcer);
    }
    // Compared with the copy last shown: the panel is drawn again only when the seats have
    // changed, not on each service.
    if (seats_shown_ && guest_.seats() != seats_) showSeats(announcer);
    const std::string flash = guest_.takeFlash();
    if (!flash.empty()) announcer.announce(tableWordGlyphs(flash), now_ms);
    status_.show(announcer, guest_.status(), now_ms);
  }

  int serviceIn_ms() const override { return untilService_ms(guest_.nextService_us()); }

 private:
  void seatKey(const KeyCode& key) {
    const char c = key.bytes[0];
    // '3' asks for seat 3 and '0' gives the seat up. The length is checked because longer key
    // codes may start with the same byte, as terminal sequences do with Escape.
    if (key.length == 1 && c >= '0' && c <= '4') guest_.take(c - '0');
    if (key.length == 1 && c == 27) seats_close_ = true;
  }

  void showSeats(Announcer& announcer) {
    // Copied even when the panel is being closed, and kept as the state service() compares
    // against.
    seats_ = guest_.seats();
    if (!seats_shown_) {
      announcer.setPanel({});
      return;
    }
    std::vector<std::string> lines{"Seats at the table (F7 closes this):"};
    // No seats received yet and an empty list are treated alike: the panel says so and leaves out
    // the line about digits.
    const bool listed = seats_ && !seats_->seats.empty();
    if (listed)
      for (std::string& line : seatLines(*seats_, guest_.guestNumber()))
        lines.push_back(std::move(line));
    else
      lines.push_back("  none yet: the host is setting up the game");
    if (listed) lines.push_back("1 to 4 takes that seat, 0 gives yours up, Escape closes this");
    announcer.setPanel(textPanelImage(lines, font16_));
  }

  Channel channel_;
  table_native::TableGuest guest_;
  const std::uint8_t (&font16_)[256][16];
  LastingWord status_;
  bool seats_shown_ = false;
  bool seats_close_ = false;
  std::optional<table::Seats> seats_;
};

}  // namespace

std::unique_ptr<WindowTable> hostTable(Segment& segment, const TablePlace& place,
                                       Announcer& announcer,
                                       const std::uint8_t (&font16)[256][16]) {
  // The order is fixed: the table is made from the public key, and only then is the key moved into
  // the hosted table.
  DeviceKey key = DeviceKey::generate();
  // The table's id names its host's key, so no one else can speak as host.
  table_native::Table table = table_native::newHostedTable(key.publicKey());
  auto hosted =
      std::make_unique<HostedTable>(segment, place, std::move(key), std::move(table), font16);
  // Printing, copying and showing the link wait until construction has succeeded, so no link is
  // given out for a table that could not start.
  hosted->start(announcer);
  return hosted;
}

std::unique_ptr<WindowTable> joinTable(Segment& segment, const table_native::JoinLink& link,
                                       const std::vector<std::string>& servers) {
  return std::make_unique<JoinedTable>(segment, link, servers);
}

TablePlace tablePlaceOf(const TableOptions& options, const std::string& site) {
  // Servers given in the options replace those derived from the site completely; the two lists are
  // not joined.
  if (!options.relay_servers.empty()) return {options.relay_servers, site};
  return {table_native::relayServersOfSite(site), site};
}

}  // namespace pp
