// Playing a whole game of an installed pawns from an empty folder and a scratch home.
#include "support/installed_play.h"

#include <filesystem>

#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {

InstalledPlay playInstalledGame(const std::string& pawns) {
  TempFolder game_folder;
  ScratchHome home;
  TestConsole console(8);
  PlayStyle style;
  style.players = 2;
  ScriptedPlayer player(console, style, 8);
  console.startExecutable(pawns, game_folder.str());
  InstalledPlay play{};
  play.played = player.playToTheEnd();
  if (!play.played) {
    play.failure = player.failure();
    return play;
  }
  play.exit_status = console.exitStatus();
  play.chain = console.chain();
  play.speed_file_in_config = std::filesystem::exists(home.file(".config/pawns-parade/SPEED.DAT"));
  play.game_folder_untouched = std::filesystem::is_empty(game_folder.str());
  return play;
}

}  // namespace pp
