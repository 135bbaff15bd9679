// What a whole game of an installed pawns must show, wherever it is
// installed: the chain's programs each ran, the game ended well, its
// SPEED.DAT is in the config folder and the start folder is as it was.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "support/installed_play.h"

namespace pp {

inline void expectAWholeGame(const InstalledPlay& play) {
  ASSERT_TRUE(play.played) << play.failure;
  EXPECT_EQ(play.exit_status, 0);
  for (const char* program : {"PAWNS", "HOPPER1", "HOPPER2"})
    EXPECT_NE(std::find(play.chain.begin(), play.chain.end(), program), play.chain.end())
        << program;
  EXPECT_TRUE(play.speed_file_in_config);
  EXPECT_TRUE(play.game_folder_untouched);
}

}  // namespace pp
