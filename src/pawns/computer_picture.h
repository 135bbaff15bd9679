// The picture of a personal computer on the title and end screens.
#pragma once

#include <array>
#include <string_view>

namespace pp {

// Five lines of 19 characters shown on the monitor.
using MonitorText = std::array<std::string_view, 5>;

inline constexpr int kMonitorTextColumns = 19;

// Switches to text mode, clears the screen and draws the computer with
// `monitor` on its screen and "(SPACE BAR)" below it.
void drawComputerPicture(const MonitorText& monitor);

// Helpers shared by the text-mode screens: colours, then the text at (row,
// column). printAt ends the line (rows 1 to 23 only); printInlineAt does not.
void printAt(int row, int column, int foreground, int background, std::string_view text);
void printInlineAt(int row, int column, int foreground, int background, std::string_view text);

}  // namespace pp
