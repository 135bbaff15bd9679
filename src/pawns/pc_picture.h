// The drawing of a personal computer (a PC and its monitor) on the title and end screens.
#pragma once

#include <array>
#include <string_view>

namespace pp {

// Five lines of 19 characters shown on the monitor.
using MonitorText = std::array<std::string_view, 5>;

inline constexpr int kMonitorTextColumns = 19;

// Switches to text mode, clears the screen and draws the PC with
// `monitor` on its screen and "(SPACE BAR)" below it.
void drawPcPicture(const MonitorText& monitor);

}  // namespace pp
