// Writes what the window draws over its picture for the given lines, as a
// PNG: one line as a notice, several as a panel (the seats at a table). The
// window tests look for it in a screenshot of the window.
//   notice_picture FILE.png LINE...
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/fonts.h"
#include "window/notice.h"
#include "window/png_writer.h"
#include "window/table/table_panel.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: notice_picture FILE.png LINE...\n");
    return 2;
  }
  static std::uint8_t font8[256][8];
  static std::uint8_t font16[256][16];
  std::string error;
  if (!pp::loadFonts(font8, font16, &error)) {
    std::fprintf(stderr, "notice_picture: %s\n", error.c_str());
    return 1;
  }
  const std::vector<std::string> lines(argv + 2, argv + argc);
  const pp::Frame image =
      lines.size() == 1 ? pp::noticeImage(lines[0], font16) : pp::textPanelImage(lines, font16);
  if (!pp::writePng(argv[1], image, &error)) {
    std::fprintf(stderr, "notice_picture: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
