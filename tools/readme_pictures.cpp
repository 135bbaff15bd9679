// Plays a game through the real programs on a test console and writes the
// README's pictures at the display's 4:3: the title screen, the fresh board
// with the main menu, a turn's piece choice and the congratulations.
//   readme_pictures [folder]    (default docs)
#include <cstdio>
#include <string>

#include "console/render.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"
#include "window/png_writer.h"

namespace {

bool writePicture(const pp::TestConsole& console, const std::string& path) {
  const pp::Frame frame = pp::renderFrame(console.segment(), console.mode(), true);
  std::string error;
  if (!pp::writePng(path, pp::atDisplayAspect(frame), &error)) {
    std::fprintf(stderr, "readme_pictures: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The games keep their settings in a scratch home, not in the real one.
  const pp::ScratchHome home;
  const std::string folder = argc > 1 ? argv[1] : "docs";
  pp::TempFolder game_folder;
  pp::TestConsole console(3);
  pp::PlayStyle style;
  style.players = 3;
  pp::ScriptedPlayer player(console, style, 3);
  console.start("PAWNS", game_folder.str());
  const std::pair<pp::Prompt, const char*> pictures[] = {
      {pp::Prompt::TitleChoice, "title.png"},
      {pp::Prompt::Menu, "board.png"},
      {pp::Prompt::PieceChoice, "piece-choice.png"},
      {pp::Prompt::Congratulations, "congratulations.png"}};
  for (const auto& [prompt, name] : pictures) {
    if (!player.playUntil(prompt)) {
      std::fprintf(stderr, "readme_pictures: %s never came: %s\n", pp::promptName(prompt),
                   player.failure().c_str());
      return 1;
    }
    if (!writePicture(console, folder + "/" + name)) return 1;
  }
  return 0;
}
