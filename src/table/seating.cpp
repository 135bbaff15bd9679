/*
 * Moves devices between two tables: join() puts one into devices_, with its old sitting if let_go_
 * still has it, and tick() sends the quiet ones to let_go_. Seats are kept apart in holders_, by
 * seat, and a device's seat is found by searching there, so nothing else needs updating when a
 * seat changes hands. Whoever leaves devices_ must give up the seat first, because seats() looks
 * each holder up there.
 */
#include "table/seating.h"

#include <algorithm>

namespace pp::table {
namespace {

constexpr std::uint8_t kEscape = 27;

bool isComputer(const GameSeats& game, std::uint8_t seat) {
  return seat >= 1 && seat <= game.seats.size() && game.seats[seat - 1].computer;
}

}  // namespace

std::optional<Seating::Welcomed> Seating::join(const Device& device, const Session& session,
                                               std::uint8_t seat, const GameSeats& game,
                                               double now_ms) {
  auto it = devices_.find(device);
  if (it == devices_.end()) {
    if (devices_.size() >= kMaxDevices) return std::nullopt;
    Sitting sitting;
    const auto gone = let_go_.find(device);
    if (gone != let_go_.end()) {
      sitting = gone->second;
      let_go_.erase(gone);
      std::erase(let_go_order_, device);
    } else {
      // Guest numbers 1 to 255, a number in use never twice.
      do {
        // After 255 comes 1, as 0 means no guest. The loop ends, since at most 63 devices sit here
        // and there are 255 numbers.
        guests_ = static_cast<std::uint8_t>(guests_ == 255 ? 1 : guests_ + 1);
      } while (std::any_of(devices_.begin(), devices_.end(),
                           [&](const auto& d) { return d.second.guest == guests_; }));
      sitting.guest = guests_;
      sitting.session = session;
    }
    it = devices_.emplace(device, sitting).first;
  }
  Sitting& s = it->second;
  // A new session counts its keys from 1, which the old count would turn into Repeated.
  if (s.session != session) s.key_number = 0;
  s.session = session;
  s.last_seen_ms = now_ms;
  s.leaving_at_ms = -1;
  // A device let go of comes back to the seat it held, if nobody took it.
  const std::uint8_t wanted = seat ? seat : s.seat_let_go;
  s.seat_let_go = 0;
  // A refused seat does not refuse the join: the welcome then says seat 0.
  if (wanted && !seatOf(device)) take(device, wanted, game);
  return Welcomed{s.guest, seatOf(device), s.key_number};
}

bool Seating::heard(const Device& device, const Session& session, double now_ms) {
  const auto it = devices_.find(device);
  if (it == devices_.end() || it->second.session != session) return false;
  it->second.last_seen_ms = now_ms;
  it->second.leaving_at_ms = -1;
  return true;
}

bool Seating::letGoOf(const Device& device) const {
  return let_go_.contains(device);
}

bool Seating::take(const Device& device, std::uint8_t seat, const GameSeats& game) {
  if (seat == 0) {
    release(device);
    return true;
  }
  const auto holder = holders_.find(seat);
  if (holder != holders_.end() && holder->second.device == device) return true;
  // Before the game has named its seats the count is 0, and a free seat up to kMaxSeats may be
  // taken.
  const std::size_t count = game.seats.size();
  if (holder != holders_.end() || seat > kMaxSeats ||
      (count > 0 && (seat > count || isComputer(game, seat))))
    return false;
  // Only now, after every refusal, so a device that asks for a taken seat keeps the one it has.
  release(device);
  holders_[seat] = Holder{device, {}};
  return true;
}

Seating::KeyVerdict Seating::key(const Device& device, std::uint32_t number,
                                 const std::array<std::uint8_t, 3>& key, const GameSeats& game) {
  const auto it = devices_.find(device);
  if (it == devices_.end()) return KeyVerdict{Verdict::Early, 0, 0};
  Sitting& s = it->second;
  const auto verdict = [&](Verdict v) { return KeyVerdict{v, s.guest, s.key_number}; };
  // With 5 the last key taken, 5 is Repeated, 7 is Early and 6 goes on.
  if (number <= s.key_number) return verdict(Verdict::Repeated);
  // Keys come in their order; one missing is sent again with those after it.
  if (number != s.key_number + 1) return verdict(Verdict::Early);
  // Counted before the turn is checked: a key out of turn is used up, so the next number is not
  // Early.
  s.key_number = number;
  if (game.turn == 0 || seatOf(device) != game.turn || isComputer(game, game.turn))
    return verdict(Verdict::NotYourTurn);
  if (key[0] == 1 && key[1] == kEscape) return verdict(Verdict::HostEndsGame);
  return verdict(Verdict::LetIn);
}

void Seating::bye(const Device& device, bool for_good, double now_ms) {
  const auto it = devices_.find(device);
  if (it == devices_.end()) return;
  // The seat stays held meanwhile; heard() or join() clears the mark, or else tick() lets go of
  // the device.
  if (!for_good) {
    it->second.leaving_at_ms = now_ms;
    return;
  }
  release(device);
  devices_.erase(it);
}

bool Seating::tick(double now_ms) {
  std::vector<Device> gone;
  // Gathered first, because letGo() erases from devices_, which this loop is walking.
  for (const auto& [device, s] : devices_)
    if (now_ms - s.last_seen_ms > kGoneAfterMs ||
        (s.leaving_at_ms >= 0 && now_ms - s.leaving_at_ms > kLeavingGraceMs))
      gone.push_back(device);
  for (const Device& device : gone) letGo(device);
  return !gone.empty();
}

Seats Seating::seats(const GameSeats& game) {
  Seats out;
  for (std::uint8_t seat = 1; seat <= game.seats.size(); ++seat) {
    const GameSeats::Seat& of = game.seats[seat - 1];
    const auto holder = holders_.find(seat);
    // The holder's name is empty until this first sees the seat named. A different name after that
    // means a new player there, so the holder loses the seat.
    if (holder != holders_.end()) {
      if (of.computer || (!holder->second.name.empty() && holder->second.name != of.name))
        holders_.erase(holder);
      else
        holder->second.name = of.name;
    }
    // Looked up again, as the erase above leaves `holder` dangling.
    const auto held = holders_.find(seat);
    const std::uint8_t guest = held == holders_.end() ? 0 : devices_.at(held->second.device).guest;
    const SeatKind kind = of.computer ? SeatKind::Computer
                          : guest     ? SeatKind::Guest
                                      : SeatKind::Open;
    out.seats.push_back(Seat{kind, guest, of.name.substr(0, kMaxNameBytes)});
  }
  // readSeats refuses a turn beyond the list, so with no seats it must be 0.
  out.turn = out.seats.empty() ? 0 : game.turn;
  return out;
}

bool Seating::guestsTurn(const GameSeats& game) const {
  return game.turn != 0 && holders_.contains(game.turn) && !isComputer(game, game.turn);
}

std::uint8_t Seating::seatOf(const Device& device) const {
  for (const auto& [seat, holder] : holders_)
    if (holder.device == device) return seat;
  return 0;
}

void Seating::release(const Device& device) {
  if (const std::uint8_t seat = seatOf(device)) holders_.erase(seat);
}

void Seating::letGo(const Device& device) {
  const auto it = devices_.find(device);
  if (it == devices_.end()) return;
  // Noted before release(), after which seatOf() gives 0.
  it->second.seat_let_go = seatOf(device);
  release(device);
  if (let_go_order_.size() >= kRememberedDevices) {
    let_go_.erase(let_go_order_.front());
    let_go_order_.erase(let_go_order_.begin());
  }
  let_go_[device] = it->second;
  let_go_order_.push_back(device);
  devices_.erase(it);
}

}  // namespace pp::table
