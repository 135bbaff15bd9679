// The host's rules of the seats: which devices sit at the table (each bound
// to the session it joined from), which seat each holds, whose key goes into
// the game, and when a device that went quiet is let go of. The game's side
// (whose turn, the seats' names, which are the computer's) comes in as
// GameSeats, read from the game as it is at that moment.
//   Seating seating;
//   auto welcome = seating.join(device, session, asked_seat, game, now_ms);
//   switch (seating.key(device, number, key, game).verdict) ...
//   if (seating.tick(now_ms)) send the seats again
#pragma once

#include <map>

#include "table/wire.h"

namespace pp::table {

struct GameSeats {
  std::uint8_t turn = 0;  // 0: the host's keyboard's
  struct Seat {
    std::string name;  // as every display shows it
    bool computer = false;
  };
  std::vector<Seat> seats;  // none before the setup named every player
};

class Seating {
 public:
  static constexpr double kGoneAfterMs = 20000;
  static constexpr double kLeavingGraceMs = 10000;
  // Devices let go of whose key numbers are kept, should they come back.
  static constexpr std::size_t kRememberedDevices = 64;
  // Devices at one table at most: a guest with the link makes keys at will.
  static constexpr std::size_t kMaxDevices = 64;

  struct Welcomed {
    std::uint8_t guest = 0;
    std::uint8_t seat = 0;
    std::uint32_t keys = 0;  // the last key number taken from this session
  };
  // A device joins (again) from `session`, asking for `seat` (0 none) when it
  // holds none. One let go of that joins again from the same session keeps
  // its guest number and its key numbers, and the seat it held if that is
  // free and it asks for none. Nothing when the table is full.
  std::optional<Welcomed> join(const Device& device, const Session& session, std::uint8_t seat,
                               const GameSeats& game, double now_ms);

  // Whether the device sits at the table in that session; if so it was heard.
  bool heard(const Device& device, const Session& session, double now_ms);
  // Whether the device is one this host let go of (so it should join again).
  bool letGoOf(const Device& device) const;

  // Seat 0 gives the device's seat up. False when the seat is taken or none
  // a guest may hold.
  bool take(const Device& device, std::uint8_t seat, const GameSeats& game);

  enum class Verdict {
    Repeated,      // seen before: ack again
    Early,         // one before it is missing: it comes again with it
    NotYourTurn,   // "Wait for your turn"
    HostEndsGame,  // Escape from a guest
    LetIn,         // to the game, for the seat whose turn it is
  };
  struct KeyVerdict {
    Verdict verdict;
    std::uint8_t guest;   // the device's guest number, for the ack
    std::uint32_t acked;  // the last key number taken
  };
  // A key of a device that sits at the table (heard() first); Early for one
  // that does not.
  KeyVerdict key(const Device& device, std::uint32_t number, const std::array<std::uint8_t, 3>& key,
                 const GameSeats& game);

  // The page goes (it may come back within the grace), or the guest leaves.
  void bye(const Device& device, bool for_good, double now_ms);
  // Lets go of the devices gone quiet; true when any was.
  bool tick(double now_ms);

  // The seats as the guests see them; a new game with another name (or the
  // computer) in a seat frees it.
  Seats seats(const GameSeats& game);
  // The turn is a seat a guest's device holds: the host's keyboard waits.
  bool guestsTurn(const GameSeats& game) const;
  std::uint8_t seatOf(const Device& device) const;
  std::size_t devices() const { return devices_.size(); }

 private:
  struct Sitting {
    Session session{};
    std::uint8_t guest = 0;
    std::uint32_t key_number = 0;
    double last_seen_ms = 0;
    double leaving_at_ms = -1;     // -1: not leaving
    std::uint8_t seat_let_go = 0;  // the seat it held when it was let go of
  };
  struct Holder {
    Device device{};
    std::string name;  // the seat's name when it was taken, once known
  };
  void release(const Device& device);
  void letGo(const Device& device);

  std::map<Device, Sitting> devices_;
  std::map<Device, Sitting> let_go_;
  std::vector<Device> let_go_order_;
  std::map<std::uint8_t, Holder> holders_;
  std::uint8_t guests_ = 0;
};

}  // namespace pp::table
