// What the window's voice says of the game: each time the program waits for
// a key, what is new (the turns gone by, the screen's words), the same words
// a screen reader hears on the page; and the board when the player asks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/telling/words.h"
#include "window/voice.h"

namespace pp {

struct Segment;

class Narrator {
 public:
  explicit Narrator(SpeechOpener opener) : voice_(std::move(opener)) {}

  bool on() const { return voice_.on(); }
  const std::string& why() const { return voice_.why(); }
  // Turns the voice on or off: the word for the player. Turned on, it
  // starts afresh with the screen showing.
  std::string turn(bool on);
  // While the voice is on and the program waits for a key: says what is new
  // since the last look. Gives why the voice stopped, else "".
  std::string follow(const Segment& segment);
  // Says the board: where each piece stands, and at a piece choice what
  // each piece would do with the throw. The same as follow gives.
  std::string sayBoard(const Segment& segment);

 private:
  // What the last look saw: the program's waits and the picture's changes.
  struct Look {
    std::uint32_t wait_changes;
    std::uint32_t video_generation;
    bool operator==(const Look&) const = default;
  };

  Voice voice_;
  telling::Teller teller_;
  std::optional<Look> looked_;
};

}  // namespace pp
