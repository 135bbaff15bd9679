// The notices of the window's own keys on their way to the screen: one shown
// at a time over the picture, taken away once it has run out. A panel (the
// table's link) stays over the picture while no notice is shown.
#pragma once

#include <cstdint>
#include <string>

#include "window/notice.h"

namespace pp {

class HostWindow;

class Announcer {
 public:
  // `font16`: the 8 x 16 glyphs the notice is written in.
  Announcer(HostWindow& window, const std::uint8_t (&font16)[256][16])
      : window_(window), font16_(font16) {}

  // Replaces any notice shown now; shown for `shown_ms`.
  void announce(const std::string& text, std::uint64_t now_ms,
                std::uint64_t shown_ms = kNoticeShown_ms);
  // The panel shown while no notice is; an empty frame takes it away.
  void setPanel(Frame panel);
  bool hasPanel() const { return !panel_.pixels.empty(); }
  // Takes away the notice shown now, if any.
  void withdraw();
  // Takes away a notice that has run out.
  void expire(std::uint64_t now_ms);
  // True once after each change of the notice: the picture has to be shown
  // again.
  bool takeChange();
  // Milliseconds until the notice runs out; -1 with none.
  int remaining_ms(std::uint64_t now_ms) const { return notice_.remaining_ms(now_ms); }

 private:
  HostWindow& window_;
  const std::uint8_t (&font16_)[256][16];
  Notice notice_;
  Frame panel_;
  bool changed_ = false;
};

}  // namespace pp
