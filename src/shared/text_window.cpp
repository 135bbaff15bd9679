// Drawing the framed windows of the text-mode screens with their shadows.
#include "shared/text_window.h"

#include <string>

#include "runtime/runtime.h"

namespace pp {
namespace {

struct Border {
  char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr Border kDoubleLine = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
constexpr Border kSingleLine = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};

const Border& borderFor(int border_style) {
  return border_style == kDoubleLineBorder ? kDoubleLine : kSingleLine;
}

// The shadow's character, or an empty text when the shade kind has none.
std::string shadowText(int shade_kind, int length) {
  switch (shade_kind) {
    case 1:
      return std::string(length, '\xB2');
    case 2:
      return std::string(length, '\xB1');
    case 3:
      return std::string(length, '\xB0');
    case 4:
      return std::string(length, '\xDB');
    default:
      return {};
  }
}

void drawShadow(int top, int left, int width, int height, int shade_kind) {
  for (int k = 1; k <= height - 1; ++k) {
    locate(top + k, left + width);
    printInline(shadowText(shade_kind, 2));
  }
  locate(top + height - 1, left + 2);
  printInline(shadowText(shade_kind, width - 1));
}

}  // namespace

void drawTextWindow(const TextWindow& window) {
  const auto& [top, left, width, height, foreground, background, border_style, shadow] = window;
  // A window needs both borders side by side and at least one row.
  if (width < 2 || height < 2) return;
  const Border& border = borderFor(border_style);
  const int inner_width = width - 2;

  setColor(foreground, background);
  locate(top, left);
  printText(border.top_left + std::string(inner_width, border.horizontal) + border.top_right);
  // Character code 0 shows blank in the window's colours.
  const std::string interior = border.vertical + std::string(inner_width, '\0') + border.vertical;
  for (int k = 1; k <= height - 2; ++k) {
    locate(top + k, left);
    printInline(interior);
  }
  // The bottom border goes over the last interior row.
  locate(top + height - 2, left);
  printInline(border.bottom_left + std::string(inner_width, border.horizontal) +
              border.bottom_right);

  if (shadow.shown) {
    setColor(shadow.foreground, shadow.background);
    drawShadow(top, left, width, height, shadow.shade_kind);
  }
}

}  // namespace pp
