// The options of `pawns` when it opens the window: window size, full screen,
// scaling and the speaker. The game itself reads no options.
#pragma once

#include <string>

namespace pp {

struct HostOptions {
  int window_scale = 0;  // 0: 2 x 640 x 480 when the screen has room, else 1 x
  bool fullscreen = false;
  bool integer_scaling = false;
  int volume_percent = 25;
  bool muted = false;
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

}  // namespace pp
