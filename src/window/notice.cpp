// Drawing the window's short notices over the finished picture.
#include "window/notice.h"

#include <utility>

namespace pp {

// An empty text_ stands for no notice, so until_ms_ counts only while text_ holds something.
void Notice::show(std::string text, std::uint64_t now_ms, std::uint64_t shown_ms) {
  text_ = std::move(text);
  until_ms_ = now_ms + shown_ms;
}

std::string notKeptNotice(std::string_view why) {
  // The reason starts after the last ": ", so "save: write: No space left on device" gives "no
  // space left on device"; without a ": " the whole of `why` is used.
  const std::size_t colon = why.rfind(": ");
  std::string reason(colon == std::string_view::npos ? why : why.substr(colon + 2));
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
    reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return "The game is not kept: " + reason;
}

bool Notice::expire(std::uint64_t now_ms) {
  // The notice is due at until_ms_ itself; clearing the text makes the next call return false.
  if (text_.empty() || now_ms < until_ms_) return false;
  text_.clear();
  return true;
}

int Notice::remaining_ms(std::uint64_t now_ms) const {
  // This -1 equals kNoTimeout, which soonest() passes over; an overdue notice gives 0 instead, a
  // wait that ends at once.
  if (text_.empty()) return -1;
  return now_ms >= until_ms_ ? 0 : static_cast<int>(until_ms_ - now_ms);
}

Frame noticeImage(std::string_view text, const std::uint8_t font16[256][16]) {
  constexpr int kBorder = 1;
  constexpr int kInset = kBorder + kNoticePadding;
  Frame frame;
  // The inset is 1 + 4 = 5 pixels a side, so ten characters make 10 * 8 + 10 = 90 pixels.
  frame.width = static_cast<int>(text.size()) * 8 + 2 * kInset;
  frame.height = kTextGlyphHeight + 2 * kInset;
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, kNoticeBox);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const bool edge =
          x < kBorder || y < kBorder || x >= frame.width - kBorder || y >= frame.height - kBorder;
      if (edge) frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = kNoticeFrame;
    }
  }
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Without the cast, characters from 0x80 up would be negative indexes where char is signed.
    const std::uint8_t* glyph = font16[static_cast<std::uint8_t>(text[k])];
    for (int line = 0; line < kTextGlyphHeight; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        if ((glyph[line] & (0x80 >> bit)) == 0) continue;
        const int x = kInset + static_cast<int>(k) * 8 + bit;
        frame.pixels[static_cast<std::size_t>(kInset + line) * frame.width + x] = kNoticeText;
      }
    }
  }
  return frame;
}

}  // namespace pp
