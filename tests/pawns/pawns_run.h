// Runs the real pawns against the test console in a working folder of its
// own, and reads back what a player would see and hear.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_home.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp::testing {

// One printed line: later lines overprint earlier ones, as on the screen.
struct Line {
  int row;
  int column;
  int colour;
  std::string_view text;
};

// The warning tones and the prompt beep.
int warningCount(const std::vector<ToneEvent>& tones);
int beepCount(const std::vector<ToneEvent>& tones);
int countTones(const std::vector<ToneEvent>& tones, double frequency_hz);

class PawnsRun : public ::testing::Test {
 protected:
  ScratchHome& home() { return home_; }
  std::filesystem::path folder() const { return folder_.str(); }
  // The file in the start folder, and the one in the config folder that is
  // used when the start folder has none.
  std::filesystem::path speedFilePath() const { return folder_.file("SPEED.DAT"); }
  std::filesystem::path configSpeedFilePath() const {
    return home_.file(".config/pawns-parade/SPEED.DAT");
  }
  void putSpeedFile(std::string_view content);
  std::optional<std::string> speedFileContent() const { return contentOf(speedFilePath()); }
  static std::optional<std::string> contentOf(const std::filesystem::path& path);
  // The permission bits, such as 0600.
  static unsigned modeOf(const std::filesystem::path& path);

  // Starts pawns in the working folder and runs it until it waits or ends.
  TestConsole::State startPawns();
  // Keys, then runs until pawns waits for the next key (fails if it ends).
  void press(std::string_view keys);
  void typeLine(std::string_view line);

  // From a zero record: title, "S", sharing screen, board and menu.
  void startToMenu();
  // From the menu: "P", the number of players and their names, to the first
  // turn box.
  void setUpGame(const std::vector<std::string>& names);
  // At a turn box: shakes and waits at the piece prompt (fails when the
  // player cannot move).
  void shakeToPiecePrompt();

  void expectLines(std::initializer_list<Line> lines) const;

  TestConsole tc{7};

 private:
  ScratchHome home_;
  TempFolder folder_;
};

}  // namespace pp::testing
