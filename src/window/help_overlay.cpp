// Laying out and drawing the window's help.
#include "window/help_overlay.h"

#include <algorithm>
#include <string_view>

namespace pp {
namespace {

// Makes the help's picture in two steps. helpLines folds paragraphs and key descriptions to
// kHelpColumns, gives each line its colour and holds the count to kHelpMostLines; helpImage then
// sizes a frame to those lines and paints them glyph by glyph.
constexpr std::size_t kKeyColumn = 18;
constexpr const char* kTitle = "How to play";
constexpr const char* kScreenHeading = "The screen showing";
constexpr const char* kWindowHeading = "Keys of the window (the game never sees them)";
constexpr const char* kCloseHint = "F1 or Esc closes this help.";

// `text` in lines of at most `width`: the first starts with `first`, the
// others are indented as far.
std::vector<std::string> wrap(std::string_view text, std::string first, std::size_t width) {
  const std::size_t indent = first.size();
  std::vector<std::string> lines{std::move(first)};
  bool fresh = true;  // no word on the last line yet
  while (!text.empty()) {
    // After the last word find returns npos; the two min calls turn that into the text's end, so
    // the loop empties the text and stops.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.empty()) continue;
    // With a width of 10, a line of 6 takes a word of 3 after its space, but not one of 4. A fresh
    // line never breaks, or an overlong word would leave a bare indent behind.
    if (!fresh && lines.back().size() + 1 + word.size() > width) {
      lines.push_back(std::string(indent, ' '));
      fresh = true;
    }
    std::string& line = lines.back();
    if (!fresh) line += ' ';
    // A word longer than a line is cut, never drawn past the box.
    line += word.substr(0, width - std::min(width, line.size()));
    fresh = false;
  }
  return lines;
}

void addLines(std::vector<HelpLine>& lines, std::vector<std::string> texts, Rgba colour) {
  for (std::string& text : texts) lines.push_back({std::move(text), colour});
}

void addKeys(std::vector<HelpLine>& lines, const std::vector<HelpKey>& keys) {
  for (const HelpKey& key : keys) {
    // Keys of 15 characters make a head of 17 and still leave a space before the description; with
    // 16 they move to their own line.
    std::string head = "  " + key.keys;
    // Keys too long for their column get a line of their own.
    if (head.size() + 1 > kKeyColumn) {
      lines.push_back({head, kHelpText});
      head.clear();
    }
    // A cleared head becomes all spaces here, so the description starts in the same column either
    // way, and wrap indents its further lines by the head's length.
    head.resize(kKeyColumn, ' ');
    addLines(lines, wrap(key.does, head, kHelpColumns), kHelpText);
  }
}

}  // namespace

std::vector<HelpLine> helpLines(const HelpContent& content) {
  std::vector<HelpLine> lines{{kTitle, kHelpTitle}};
  for (const std::string& paragraph : content.about) {
    lines.push_back({"", kHelpText});
    addLines(lines, wrap(paragraph, "", kHelpColumns), kHelpText);
  }
  if (!content.screen_keys.empty()) {
    lines.push_back({"", kHelpText});
    lines.push_back({kScreenHeading, kHelpHeading});
    addKeys(lines, content.screen_keys);
  }
  lines.push_back({"", kHelpText});
  lines.push_back({kWindowHeading, kHelpHeading});
  addKeys(lines, content.window_keys);
  lines.push_back({"", kHelpText});
  // The hint to close it stays, whatever else has to go.
  if (lines.size() + 1 > static_cast<std::size_t>(kHelpMostLines)) lines.resize(kHelpMostLines - 1);
  // Lines are cut from the end, so the blank line and the last window keys go first; with this one
  // the total is at most kHelpMostLines.
  lines.push_back({kCloseHint, kHelpHint});
  return lines;
}

Frame helpImage(const std::vector<HelpLine>& lines, const std::uint8_t font16[256][16]) {
  constexpr int kBorder = 1;
  constexpr int kInset = kBorder + kHelpPadding;
  Frame frame;
  frame.width = kHelpColumns * 8 + 2 * kInset;
  frame.height = static_cast<int>(lines.size()) * kTextGlyphHeight + 2 * kInset;
  // Filled with the border's colour first; the loop below then covers all but a one-pixel edge.
  frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, kHelpFrame);
  for (int y = kBorder; y < frame.height - kBorder; ++y)
    std::fill_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width + kBorder,
                frame.width - 2 * kBorder, kHelpBox);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const HelpLine& line = lines[row];
    // Headings and overlong keys come here without wrapping, so the cut at the box's width is made
    // again.
    const std::size_t length = std::min(line.text.size(), static_cast<std::size_t>(kHelpColumns));
    for (std::size_t k = 0; k < length; ++k) {
      // A plain char may be signed: without the cast, bytes from 128 up would index before the
      // font.
      const std::uint8_t* glyph = font16[static_cast<std::uint8_t>(line.text[k])];
      for (int glyph_line = 0; glyph_line < kTextGlyphHeight; ++glyph_line) {
        const int y = kInset + static_cast<int>(row) * kTextGlyphHeight + glyph_line;
        for (int bit = 0; bit < 8; ++bit) {
          // The highest bit is the leftmost pixel; clear bits leave the box's colour showing.
          if ((glyph[glyph_line] & (0x80 >> bit)) == 0) continue;
          const int x = kInset + static_cast<int>(k) * 8 + bit;
          frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = line.colour;
        }
      }
    }
  }
  return frame;
}

}  // namespace pp
