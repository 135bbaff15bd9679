// Running pawns on the test console in a working folder of its own.
#include "pawns_run.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

namespace pp::testing {

// Counts the places where the seven warning tones follow each other, each one tick long. Two
// warnings in a row count as two, because the 1260 that ends one and the 1260 that begins the next
// break the alternation for any window across them.
int warningCount(const std::vector<ToneEvent>& tones) {
  constexpr double kPattern[] = {1260, 1530, 1260, 1530, 1260, 1530, 1260};
  constexpr std::size_t kLength = std::size(kPattern);
  int count = 0;
  // Written as a sum, because tones.size() - kLength would wrap round to a huge number for a list
  // of fewer than seven tones.
  for (std::size_t start = 0; start + kLength <= tones.size(); ++start) {
    bool match = true;
    for (std::size_t k = 0; k < kLength && match; ++k) {
      match = tones[start + k].frequency_hz == kPattern[k] && tones[start + k].duration_ticks == 1;
    }
    if (match) ++count;
  }
  return count;
}

int beepCount(const std::vector<ToneEvent>& tones) {
  int count = 0;
  for (const ToneEvent& tone : tones) {
    if (tone.frequency_hz == 850 && tone.duration_ticks == 1) ++count;
  }
  return count;
}

// Goes by frequency alone, whatever the duration, unlike the beep count.
int countTones(const std::vector<ToneEvent>& tones, double frequency_hz) {
  int count = 0;
  for (const ToneEvent& tone : tones) {
    if (tone.frequency_hz == frequency_hz) ++count;
  }
  return count;
}

void PawnsRun::putSpeedFile(std::string_view content) {
  // Binary mode keeps the \r\n of the content as given. An older file is replaced, and leaving the
  // function closes this one.
  std::ofstream out(speedFilePath(), std::ios::binary);
  out << content;
}

std::optional<std::string> PawnsRun::contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives no value, while an empty one gives an empty string, so a
  // test can tell them apart.
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

unsigned PawnsRun::modeOf(const std::filesystem::path& path) {
  struct stat status {};
  // 0 also stands for a file that can't be looked up, so it can't be told from a file with no
  // permissions at all.
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Returns the state instead of checking it, so the caller decides whether waiting or ending is
// right.
TestConsole::State PawnsRun::startPawns() {
  tc.start("PAWNS", folder_.str());
  return tc.runUntilIdle();
}

void PawnsRun::press(std::string_view keys) {
  tc.pressKeys(keys);
  // A failed ASSERT leaves only this helper; the test that called it goes on, already marked as
  // failed.
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey) << tc.errorReport();
}

void PawnsRun::typeLine(std::string_view line) {
  tc.typeLine(line);
  ASSERT_EQ(tc.runUntilIdle(), TestConsole::State::WaitingForKey) << tc.errorReport();
}

void PawnsRun::startToMenu() {
  ASSERT_EQ(startPawns(), TestConsole::State::WaitingForKey) << tc.errorReport();
  press(" ");  // the title's first key
  press("S");  // start now
  press(" ");  // past the sharing screen
  ASSERT_EQ(tc.mode(), ScreenMode::Graphics);
}

// Expects the menu on the screen. The number of players is typed first and the names follow in
// order, one line each.
void PawnsRun::setUpGame(const std::vector<std::string>& names) {
  press("P");
  typeLine(std::to_string(names.size()));
  for (const std::string& name : names) typeLine(name);
}

void PawnsRun::shakeToPiecePrompt() {
  press(" ");
  ASSERT_EQ(tc.textAt(14, 4, 17), " SELECT PIECE TO ");
}

// First lays all lines into one map of cells and then compares cell by cell, so overlapping lines
// are checked once, with the last one in force.
void PawnsRun::expectLines(std::initializer_list<Line> lines) const {
  std::map<std::pair<int, int>, std::pair<char, int>> screen;
  for (const Line& line : lines) {
    for (std::size_t k = 0; k < line.text.size(); ++k) {
      screen[{line.row, line.column + static_cast<int>(k)}] = {line.text[k], line.colour};
    }
  }
  for (const auto& [at, expected] : screen) {
    const auto [row, column] = at;
    const TextCell cell = tc.cell(row, column);
    EXPECT_EQ(static_cast<char>(cell.character), expected.first)
        << "row " << row << ", column " << column;
    // The colour of a blank can't be seen, so only its character is compared.
    if (expected.first != ' ') {
      EXPECT_EQ(cell.foreground, expected.second) << "row " << row << ", column " << column;
    }
  }
}

}  // namespace pp::testing
