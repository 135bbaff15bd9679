// The table's panel with the link's QR code (libqrencode).
#include "window/table/table_panel.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "window/keys.h"
#include "window/notice.h"

namespace pp {
namespace {

// Each module of the code becomes a square of 3 x 3 pixels, with 4 light modules on every side as
// the QR standard asks.
constexpr int kModulePixels = 3;
constexpr int kQuietModules = 4;
constexpr Rgba kQrDark{0x00, 0x00, 0x00, 0xff};
constexpr Rgba kQrLight{0xff, 0xff, 0xff, 0xff};

// The code is allocated by libqrencode, so its own function must free it.
struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// Nothing is clipped: the rectangle must lie inside the frame, or the writes land in other rows or
// past the pixels.
void fill(Frame& frame, int x0, int y0, int width, int height, Rgba colour) {
  for (int y = y0; y < y0 + height; ++y)
    std::fill_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width + x0, width,
                colour);
}

// Draws only the set bits and leaves the ground as it is; the caller sizes the frame so that all
// the text fits. Character k starts 8 * k pixels to the right of x0, and the top bit of a glyph's
// byte is its leftmost pixel.
void write(Frame& frame, int x0, int y0, std::string_view text,
           const std::uint8_t font16[256][16]) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    // The cast keeps codes above 127 from becoming negative indices where char is signed.
    const std::uint8_t* glyph = font16[static_cast<std::uint8_t>(text[k])];
    for (int line = 0; line < kTextGlyphHeight; ++line)
      for (int bit = 0; bit < 8; ++bit)
        if (glyph[line] & (0x80 >> bit))
          frame.pixels[static_cast<std::size_t>(y0 + line) * frame.width + x0 +
                       static_cast<int>(k) * 8 + bit] = kNoticeText;
  }
}

}  // namespace

// Cuts by count alone, not at words: 180 characters at 76 columns give lines of 76, 76 and 28.
// `columns` must be above zero, or `at` would not advance. An empty text gives no lines.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size(); at += columns)
    lines.emplace_back(text.substr(at, columns));
  return lines;
}

// Sized to the longest line, counting one byte as one glyph, so UTF-8 text has to pass through
// tableWordGlyphs() first.
Frame textPanelImage(const std::vector<std::string>& lines, const std::uint8_t font16[256][16]) {
  constexpr int kInset = 1 + kNoticePadding;
  std::size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  Frame frame;
  frame.width = static_cast<int>(columns) * 8 + 2 * kInset;
  frame.height = static_cast<int>(lines.size()) * kTextGlyphHeight + 2 * kInset;
  // All pixels start in the frame's colour; filling the box one pixel further in leaves a border
  // one pixel wide.
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, kNoticeFrame);
  fill(frame, 1, 1, frame.width - 2, frame.height - 2, kNoticeBox);
  for (std::size_t k = 0; k < lines.size(); ++k)
    write(frame, kInset, kInset + static_cast<int>(k) * kTextGlyphHeight, lines[k], font16);
  return frame;
}

std::string tableWordGlyphs(std::string_view word) {
  constexpr std::string_view kEllipsis = "…";
  std::string glyphs;
  for (std::size_t at = 0; at < word.size();) {
    // find() gives npos when no ellipsis is left, and min() turns that into the word's end. For
    // "Wait…now" the first round takes 0 to 4 and adds three dots, and the next starts at 7, past
    // the ellipsis' three bytes.
    const std::size_t next = std::min(word.find(kEllipsis, at), word.size());
    for (const KeyCode& code : keysForText(word.substr(at, next - at))) glyphs += code.bytes[0];
    if (next < word.size()) glyphs += "...";
    at = next + kEllipsis.size();
  }
  return glyphs;
}

// The turn counts seats from 1 while k counts from 0: with a turn of 2 the second line starts with
// "> ", and a turn of 0 marks no seat.
std::vector<std::string> seatLines(const table::Seats& seats, int me) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < seats.seats.size(); ++k) {
    const table::Seat& seat = seats.seats[k];
    std::string holder;
    if (seat.kind == table::SeatKind::Computer)
      holder = "played by the computer";
    else if (seat.kind == table::SeatKind::Guest)
      holder = seat.guest == me ? "you" : "guest " + std::to_string(seat.guest);
    else
      holder = "at the host's keyboard";
    std::string name;
    // Names are turned into one byte per glyph, as the panel's drawing and its width both expect.
    for (const KeyCode& code : keysForText(seat.name)) name += code.bytes[0];
    const bool turn = seats.turn == k + 1;
    lines.push_back(std::string(turn ? "> " : "  ") + std::to_string(k + 1) + " " + name + ": " +
                    holder);
  }
  return lines;
}

Frame linkPanelImage(const std::vector<std::string>& lines, std::string_view link,
                     const std::uint8_t font16[256][16]) {
  // libqrencode wants a terminated string, which a string_view does not promise.
  const std::string text(link);
  // Version 0 lets the library pick the smallest code that holds the link at error correction
  // level M. It returns null when it fails.
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
  if (!code) throw std::runtime_error("the link is too long for a QR code");
  // A code 37 modules wide becomes 37 + 8 = 45 modules with its quiet zone, or 135 pixels.
  const int modules = code->width + 2 * kQuietModules;
  const int qr_pixels = modules * kModulePixels;
  constexpr int kInset = 1 + kNoticePadding;
  std::size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  Frame frame;
  // The wider of text and code decides; both start at the left inset, one under the other.
  frame.width = std::max(static_cast<int>(columns) * 8, qr_pixels) + 2 * kInset;
  const int text_height = static_cast<int>(lines.size()) * kTextGlyphHeight;
  frame.height = text_height + kNoticePadding + qr_pixels + 2 * kInset;
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, kNoticeFrame);
  fill(frame, 1, 1, frame.width - 2, frame.height - 2, kNoticeBox);
  for (std::size_t k = 0; k < lines.size(); ++k)
    write(frame, kInset, kInset + static_cast<int>(k) * kTextGlyphHeight, lines[k], font16);
  const int qr_x = kInset;
  const int qr_y = kInset + text_height + kNoticePadding;
  // The light square includes the quiet zone, so that the panel's own colours do not touch the
  // code; only dark modules are drawn after it.
  fill(frame, qr_x, qr_y, qr_pixels, qr_pixels, kQrLight);
  // In libqrencode's data, one byte per module and row after row, the lowest bit tells dark from
  // light; the other bits must be masked off.
  for (int row = 0; row < code->width; ++row)
    for (int column = 0; column < code->width; ++column)
      if (code->data[row * code->width + column] & 1)
        fill(frame, qr_x + (kQuietModules + column) * kModulePixels,
             qr_y + (kQuietModules + row) * kModulePixels, kModulePixels, kModulePixels, kQrDark);
  return frame;
}

}  // namespace pp
