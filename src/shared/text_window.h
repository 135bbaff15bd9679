// The framed windows of the text-mode screens: the main program's and the
// console's offer of an unfinished game.
#pragma once

#include "shared/colours.h"

namespace pp {

inline constexpr int kSingleLineBorder = 1;
inline constexpr int kDoubleLineBorder = 2;  // any other style is single line

// Two columns down the right of the window and one row along its bottom.
struct WindowShadow {
  bool shown = false;
  int foreground = 0;
  int background = 0;
  int shade_kind = 0;  // 1 to 4: characters 178, 177, 176, 219; any other: none
};

struct TextWindow {
  int top = 1;    // row of the top border
  int left = 1;   // column of the left border
  int width = 0;  // columns, both borders included
  // Rows plus one: the window covers rows top to top + height - 2 and its
  // shadow reaches row top + height - 1.
  int height = 0;
  int foreground = 0;
  int background = 0;
  int border_style = kSingleLineBorder;
  WindowShadow shadow = {};
};

// The grey double-lined page of the information screen, which the offer of
// an unfinished game shares.
inline constexpr TextWindow kInformationWindow{.top = 4,
                                               .left = 6,
                                               .width = 70,
                                               .height = 18,
                                               .foreground = Black,
                                               .background = LightGrey,
                                               .border_style = kDoubleLineBorder};

// The border in the window's colours round an interior of blank cells, then
// the shadow when it is shown.
void drawTextWindow(const TextWindow& window);

}  // namespace pp
