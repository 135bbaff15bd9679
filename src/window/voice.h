// The window's voice: the words a screen reader hears on the page, spoken
// through a speech server when the player asks for them (--speak, F2).
// Without a server it says so once and the game plays on, as it does
// without a sound card.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pp {

// Where spoken words go: a speech server, or a test's list.
class Speech {
 public:
  virtual ~Speech() = default;
  // Says `text` (UTF-8), cutting short what was still being said. False
  // when the server is gone.
  virtual bool say(const std::string& text) = 0;
  // Stops what is being said.
  virtual void hush() = 0;
};

// Connects to a speech server; nullptr, with `why`, when none answers.
using SpeechOpener = std::function<std::unique_ptr<Speech>(std::string& why)>;

class Voice {
 public:
  explicit Voice(SpeechOpener opener) : opener_(std::move(opener)) {}

  bool on() const { return speech_ != nullptr; }
  // Turns the voice on, connecting to the server, or off. Gives the word to
  // the player: "Voice on", "Voice off", or "No voice: ..." when there is
  // none, with the server's own reason in why().
  std::string turn(bool on);
  // Says `words` while the voice is on. A server gone in the middle turns
  // the voice off: then gives "No voice: ...", else "".
  std::string say(const std::string& words);
  // Why the voice was lost last, in the words of the server's library.
  const std::string& why() const { return why_; }

 private:
  SpeechOpener opener_;
  std::unique_ptr<Speech> speech_;
  std::string why_;
};

}  // namespace pp
