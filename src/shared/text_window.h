// The framed windows of the text-mode screens: the main program's and the
// console's offer of an unfinished game.
#pragma once

namespace pp {

void drawTextWindow(int top, int left, int width, int height, int foreground, int background,
                    int shadow_foreground, int shadow_background, int border_style, int shadow_flag,
                    int shade_kind);

}  // namespace pp
