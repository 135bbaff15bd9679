// Draws the freshly drawn board on a test console and writes it as a PNG, at
// the monitor's 4:3 unless --native asks for the 640 x 200 picture itself.
//   board_picture [--native] [output.png]    (default docs/board.png)
#include <cstdio>
#include <string>
#include <string_view>

#include "console/png_writer.h"
#include "console/render.h"
#include "console/test_console.h"
#include "pawns/board.h"
#include "runtime/runtime.h"

namespace {

// The fastest dice speed; the test console's virtual time makes it instant.
constexpr int kSpeedA = 100;
constexpr int kSpeedB = 150;

int usage() {
  std::fprintf(stderr, "usage: board_picture [--native] [output.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool native = false;
  std::string path = "docs/board.png";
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
  pp::drawBoard(kSpeedA, kSpeedB);
  const pp::Frame frame = pp::renderFrame(console.segment(), pp::ScreenMode::Graphics, true);

  std::string error;
  if (!pp::writePng(path, native ? frame : pp::atDisplayAspect(frame), &error)) {
    std::fprintf(stderr, "board_picture: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
