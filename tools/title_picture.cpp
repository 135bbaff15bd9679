// Shows the title screen on a test console, presses its first key, and
// writes the second phase (name, version and the start choice) as a PNG, at
// the monitor's 4:3 unless --native asks for the 640 x 400 picture itself.
//   title_picture [--native] [output.png]    (default docs/title.png)
#include <cstdio>
#include <string>
#include <string_view>

#include "console/png_writer.h"
#include "console/render.h"
#include "console/test_console.h"
#include "pawns/screens.h"
#include "runtime/runtime.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: title_picture [--native] [output.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool native = false;
  std::string path = "docs/title.png";
  bool have_path = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--native") {
      native = true;
    } else if (!argument.empty() && argument[0] != '-' && !have_path) {
      path = argument;
      have_path = true;
    } else {
      return usage();
    }
  }

  pp::TestConsole console;
  console.attachHere();
  console.pressKeys(" ");
  pp::showTitleScreen();
  // The blinking drive light in its lit phase.
  const pp::Frame frame = pp::renderFrame(console.segment(), pp::ScreenMode::Text, true);

  std::string error;
  if (!pp::writePng(path, native ? frame : pp::atDisplayAspect(frame), &error)) {
    std::fprintf(stderr, "title_picture: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
