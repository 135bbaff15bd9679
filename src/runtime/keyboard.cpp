// The keyboard: keys queued by the console, waiting without spinning, and
// line input.
#include <cctype>
#include <charconv>
#include <string>

#include "runtime/internal.h"

namespace pp {
namespace {

using detail::seg;

bool takeKey(std::string& key) {
  KeyCode code{};
  if (!seg().keys.pop(code)) return false;
  key.assign(code.bytes, code.length == 2 ? 2 : 1);
  return true;
}

// The signal is raised before the wake, so a host comparing it with the old value does not go back
// to sleep.
void announceWaiting(bool waiting) {
  Segment& s = seg();
  s.waiting_for_key.store(waiting ? 1 : 0);
  s.wait_changes.fetch_add(1);
  s.state_signal.fetch_add(1);
  futexWakeAll(s.state_signal);
}

// The computer player's keys still to come.
struct StandIn {
  std::string keys;
  int pause_ms = 0;
};
StandIn& standIn() {
  static StandIn stand_in;
  return stand_in;
}

// Needs at least one key left, which waitKey checks. The queue is emptied before and after the
// pause, so keys pressed meanwhile do not reach the next prompt.
std::string takeStandInKey() {
  StandIn& stand_in = standIn();
  dropQueuedKeys();
  const Backend& console = detail::backend();
  console.sleep_until_us(console.now_us() + stand_in.pause_ms * 1000LL);
  dropQueuedKeys();
  std::string key(1, stand_in.keys.front());
  stand_in.keys.erase(0, 1);
  return key;
}

}  // namespace

namespace detail {

void waitForKeySignal(std::uint32_t seen) {
  announceWaiting(true);
  futexWait(seg().keys.signal, seen);
  // The flag goes down before the key is taken, so the console never sees
  // "waiting" with an empty queue while a key is being handled.
  announceWaiting(false);
}

}  // namespace detail

void standInKeys(std::string_view keys, int pause_ms) {
  standIn() = {std::string(keys), pause_ms};
}

// Discards keys not in the list, two-byte keys included, and gives an empty string when time runs
// out. The queue is read before the clock, so a key already queued counts even with a limit of 0.
std::string waitKeyAmong(std::string_view keys, int milliseconds) {
  Segment& s = seg();
  const Backend& console = detail::backend();
  const std::int64_t until_us = console.now_us() + milliseconds * 1000LL;
  std::string key;
  for (;;) {
    const std::uint32_t seen = s.keys.seen();
    while (takeKey(key)) {
      if (key.size() == 1 && keys.find(key[0]) != std::string_view::npos) return key;
    }
    if (console.now_us() >= until_us) return {};
    console.wait_for_key_until(seen, until_us);
  }
}

void dropQueuedKeys() {
  std::string key;
  while (takeKey(key)) {
  }
}

std::string pollKey() {
  std::string key;
  takeKey(key);
  return key;
}

std::string waitKey() {
  if (!standIn().keys.empty()) return takeStandInKey();
  Segment& s = seg();
  std::string key;
  for (;;) {
    // Taken before the queue is checked: a key arriving in between moves the signal past this
    // value, so the wait returns at once instead of sleeping on a filled queue.
    const std::uint32_t seen = s.keys.seen();
    if (takeKey(key)) return key;
    detail::backend().wait_for_key(seen);
  }
}

std::string inputLine(int max_chars, void (*refused)()) {
  Segment& s = seg();
  std::string line;
  s.cursor_shown.store(1);
  detail::touchVideo();
  for (;;) {
    std::string key;
    try {
      key = waitKey();
    } catch (...) {
      // A backend may stop the program by throwing, as the in-process one does; the cursor must
      // not stay shown then.
      s.cursor_shown.store(0);
      throw;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    if (key.size() != 1) {
      if (refused != nullptr) refused();
      continue;
    }
    if (c == '\r') {
      s.lines_entered.fetch_add(1);
      break;
    }
    if (c == '\b') {
      if (line.empty()) continue;
      line.pop_back();
      // After "AB" from column 17 the cursor is at 19: it steps to 18, the blank carries it to 19,
      // and the second step returns it to 18.
      s.screen.cursor_column = static_cast<std::int8_t>(s.screen.cursor_column - 1);
      printInline(" ");
      s.screen.cursor_column = static_cast<std::int8_t>(s.screen.cursor_column - 1);
      continue;
    }
    if (c < 32 || c == 127 || static_cast<int>(line.size()) >= max_chars) continue;
    line.push_back(static_cast<char>(c));
    printInline(key);
  }
  s.cursor_shown.store(0);
  detail::touchVideo();
  return line;
}

// Gives 0 for an empty line, stray characters or a value outside 16 bits, so callers cannot tell
// these from a typed 0. " +12 " gives 12; "1 2" and "40000" give 0. The plus is removed by hand
// because from_chars does not accept one.
int inputNumber(int max_chars) {
  const std::string line = inputLine(max_chars);
  std::size_t begin = line.find_first_not_of(' ');
  std::size_t end = line.find_last_not_of(' ');
  if (begin == std::string::npos) return 0;
  std::string_view digits(line.data() + begin, end - begin + 1);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The record keeps 16-bit numbers; a larger one is no number it can hold.
  if (error != std::errc() || rest != digits.data() + digits.size()) return 0;
  if (value < -32768 || value > 32767) return 0;
  return value;
}

}  // namespace pp
