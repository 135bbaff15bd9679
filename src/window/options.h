// The options of `pawns` when it opens the window: window size, full screen,
// scaling, the speaker and the voice. The game itself reads no options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/letterbox.h"

namespace pp {

// An online table: this window hosts one, or joins one as a guest.
struct TableOptions {
  bool host = false;
  std::string join_link;                   // empty: no table to join
  std::vector<std::string> relay_servers;  // --relay; empty: beside the site
  std::string site = "http://127.0.0.1:8015/";
};

struct HostOptions {
  int window_scale = 0;  // 0: 2 x 640 x 480 when the screen has room, else 1 x
  bool fullscreen = false;
  bool integer_scaling = false;
  int volume_percent = 25;
  bool muted = false;
  bool speak = false;  // the voice on from the start
  int seed = 0;        // a test's fixed seed of the dice; 0: from the clocks
  TableOptions table;
};

inline constexpr int kMaxWindowScale = 8;

struct ParsedOptions {
  enum class Action { Run, Exit } action = Action::Run;
  int exit_status = 0;
  std::string output;  // for standard output (help, version)
  std::string error;   // for standard error
  HostOptions options;
};

// --help and --version answer and exit 0; a wrong option exits 2.
ParsedOptions parseHostOptions(int argc, const char* const* argv);

inline constexpr Size kScaleUnit{640, 480};
// Room for a title bar and panels below the usable area's height.
inline constexpr int kDecorationAllowance = 64;

struct WindowSize {
  Size size;
  std::string note;  // why the window is smaller than asked; empty when it is not
};

// The window to open: `scale` (0: 2 when the screen has room, else 1) times
// 640 x 480, or the largest whole multiple that fits the screen's usable
// area; on a screen too small for 640 x 480 the largest 4:3 window that fits.
// An unknown area (nullopt) takes the scale as asked.
WindowSize chooseWindowSize(int scale, std::optional<Size> usable);

}  // namespace pp
