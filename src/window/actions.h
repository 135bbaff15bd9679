// What the window's own keys do: full screen, screenshots, mute and volume.
// Their effect the player cannot see is announced in a notice and said on
// standard output.
#pragma once

#include <cstdint>

#include "window/keys.h"

namespace pp {

struct Segment;
class HostWindow;
class HostAudio;
class Announcer;

class WindowActions {
 public:
  WindowActions(const Segment& segment, HostWindow& window, HostAudio& audio, Announcer& announcer)
      : segment_(segment), window_(window), audio_(audio), announcer_(announcer) {}

  // The key of `action` pressed, `repeat` when held down. True when the
  // window has to be drawn whole again.
  bool press(HostAction action, bool repeat, std::uint64_t now_ms);

 private:
  void perform(HostAction action, std::uint64_t now_ms);
  void changeVolume(int step_percent, std::uint64_t now_ms);
  void screenshot(bool native, std::uint64_t now_ms);

  const Segment& segment_;
  HostWindow& window_;
  HostAudio& audio_;
  Announcer& announcer_;
};

}  // namespace pp
