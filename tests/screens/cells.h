// Expected text-mode screens as runs of cells painted in order over a blank
// screen, compared with every cell of the test console.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_console.h"

namespace pp::cells {

// Builds an expected text screen in memory and compares it with the console's. A caller starts
// from blankScreen, lets paint lay its runs over that in order, and hands the result to
// showsScreen, which reads the console back cell by cell. Runs count rows and columns from 1, as
// the console does, while ScreenCells is indexed from 0, so paint and showsScreen both subtract 1.
struct CellRun {
  int row;
  int column;
  std::string text;  // code page 437 bytes
  int foreground;    // 16 to 31: blinking
  int background;
};

inline std::string repeat(int count, char character) {
  return std::string(count, character);
}

using ScreenCells = std::array<std::array<TextCell, kTextColumns>, kTextRows>;

inline ScreenCells blankScreen(int foreground, int background) {
  ScreenCells screen;
  for (auto& row : screen)
    row.fill(TextCell{32, std::uint8_t(foreground), std::uint8_t(background), 0});
  return screen;
}

// A later run overwrites an earlier one where they overlap, so the order of the runs matters.
// Nothing is clipped: each run has to fit its row. Foreground 18 is stored as colour 2 (18 & 15)
// with blink 1.
inline void paint(ScreenCells& screen, const std::vector<CellRun>& runs) {
  for (const CellRun& run : runs) {
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      screen[run.row - 1][run.column - 1 + i] =
          TextCell{static_cast<std::uint8_t>(run.text[i]), std::uint8_t(run.foreground & 15),
                   std::uint8_t(run.background), std::uint8_t(run.foreground >= 16 ? 1 : 0)};
    }
  }
}

inline std::string describe(const TextCell& cell) {
  std::ostringstream out;
  out << "code " << int(cell.character) << " fg " << int(cell.foreground) << " bg "
      << int(cell.background) << (cell.blink ? " blinking" : "");
  return out.str();
}

inline bool sameCell(const TextCell& a, const TextCell& b) {
  return a.character == b.character && a.foreground == b.foreground &&
         a.background == b.background && a.blink == b.blink;
}

// Every cell of the screen; the first few differences are reported.
inline ::testing::AssertionResult showsScreen(const TestConsole& tc, const ScreenCells& expected) {
  if (tc.mode() != ScreenMode::Text) return ::testing::AssertionFailure() << "not in text mode";
  std::ostringstream differences;
  int count = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell want = expected[row - 1][column - 1];
      const TextCell got = tc.cell(row, column);
      if (sameCell(want, got)) continue;
      // Counting goes on after the eighth difference, so the total in the message stays exact.
      if (++count <= 8) {
        differences << "\n  row " << row << " column " << column << ": want " << describe(want)
                    << ", got " << describe(got);
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << differences.str();
}

}  // namespace pp::cells
