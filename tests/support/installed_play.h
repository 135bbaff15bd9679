// A whole game of an installed pawns, started from an empty folder of its own
// with a scratch home: what an installed game is checked by.
#pragma once

#include <string>
#include <vector>

namespace pp {

struct InstalledPlay {
  bool played;          // to the end screen
  std::string failure;  // why not
  int exit_status;
  std::vector<std::string> chain;  // the programs in the order they ran
  bool speed_file_in_config;       // SPEED.DAT in the scratch config folder
  bool game_folder_untouched;      // nothing written where the game started
};

// Two scripted players with the seed 8.
InstalledPlay playInstalledGame(const std::string& pawns);

}  // namespace pp
