// A short message in the window for the window's own keys whose effect the
// player cannot see (mute, volume, screenshot). The window draws it over the
// finished picture; video memory, which the programs read, never holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/render.h"

namespace pp {

inline constexpr std::uint64_t kNoticeShown_ms = 1500;
// Long enough to read a notice of trouble.
inline constexpr std::uint64_t kTroubleShown_ms = 6000;

class Notice {
 public:
  // Replaces any notice shown now.
  void show(std::string text, std::uint64_t now_ms, std::uint64_t shown_ms = kNoticeShown_ms);
  // True once, when the notice shown has just run out.
  bool expire(std::uint64_t now_ms);
  // The notice shown, "" for none.
  const std::string& text() const { return text_; }
  // Milliseconds until the notice runs out; -1 with none.
  int remaining_ms(std::uint64_t now_ms) const;

 private:
  std::string text_;
  std::uint64_t until_ms_ = 0;
};

// The notice when the game in progress stops being kept: the system's
// reason, which ends the keeper's `why` ("... : No space left on device").
std::string notKeptNotice(std::string_view why);

// The notice as a picture: the text in the 8 x 16 glyphs, bright white on a
// black box with a grey frame, half a cell of room round the text.
Frame noticeImage(std::string_view text, const std::uint8_t font16[256][16]);

inline constexpr Rgba kNoticeText{0xff, 0xff, 0xff, 0xff};
inline constexpr Rgba kNoticeBox{0x00, 0x00, 0x00, 0xe0};
inline constexpr Rgba kNoticeFrame{0xaa, 0xaa, 0xaa, 0xff};
inline constexpr int kNoticePadding = 4;

}  // namespace pp
