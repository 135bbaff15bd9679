// Which SPEED.DAT a start in the current folder uses: the folder's own when
// it holds one (an old game folder keeps its speed), else the one in the
// user's config folder. The console's --help names it too.
#pragma once

#include <string>
#include <string_view>

namespace pp {

inline constexpr std::string_view kSpeedFileName = "SPEED.DAT";

struct SpeedFilePlace {
  std::string path;  // relative for the start folder's; empty: no home folder
  bool in_start_folder = false;
};

SpeedFilePlace speedFilePlace();

// The --help paragraph that names the file this start would use.
std::string speedFileInUseText();

}  // namespace pp
