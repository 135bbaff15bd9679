// SPEED.DAT: what the reader takes, and every damaged file stopping pawns
// with a report while the file stays as it was.
#include "pawns/speed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pawns/settings.h"
#include "pawns_run.h"
#include "runtime/program.h"

namespace pp::testing {
namespace {

// Checks the speed file from two sides. The refusal tests put something at the speed file's path,
// run PAWNS in a test console until it ends, then look at the exit status, at fragments of the
// error report and at what is left on disk. The acceptance tests call readSpeedFile in the test
// process itself, after attaching the console and moving into the speed file's folder. The current
// folder belongs to the whole process, so those tests put it back before they finish.
class SpeedFileTest : public PawnsRun {};

TEST_F(SpeedFileTest, DamagedFileStopsWithAReportAndIsLeftAlone) {
  struct Case {
    const char* what;
    // A std::string, since the binary case holds a zero byte that would end a plain C string
    // early.
    std::string content;
    const char* reported;
  };
  // The twenty-digit number exceeds 64 bits yet must be reported as out of range, not as no
  // number. The literal with the mark in the middle is split because \xBF followed directly by 600
  // would be read as one long hex escape.
  const Case cases[] = {
      {"empty", "", "empty"},
      {"only blanks", " \r\n", "empty"},
      {"one number", "400\r\n", "the second number is missing"},
      {"three numbers", "400,600,700\r\n", "more in it than two numbers"},
      {"other separator", "400;600\r\n", "first number \"400;600\" is no whole number"},
      {"words", "fast\r\n", "first number \"fast\" is no whole number"},
      {"negative", "-1,600\r\n", "-1 is outside"},
      {"too large", "400,40000\r\n", "40000 is outside"},
      {"fraction", "400.5,600\r\n", "first number \"400.5\" is no whole number"},
      {"hexadecimal", "400,0x10\r\n", "second number \"0x10\" is no whole number"},
      {"too large for any counter", "99999999999999999999,600\r\n",
       "first number 99999999999999999999 is outside 0 to 32767"},
      {"trailing text", "400,600 slow\r\n", "more in it than two numbers"},
      {"binary", std::string("\x01\x00\x7f\xfe", 4), "binary"},
      {"only a byte-order mark", "\xEF\xBB\xBF\r\n", "empty"},
      {"a byte-order mark in the middle",
       "400,\xEF\xBB\xBF"
       "600\r\n",
       "binary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole console(3);
    putSpeedFile(c.content);
    console.start("PAWNS", speedFilePath().parent_path().string());
    // An assertion here ends the whole test, as the exit status and report mean something only
    // once the program has ended.
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
    EXPECT_NE(console.exitStatus(), 0);
    const std::string report = console.errorReport();
    EXPECT_NE(report.find(speedFilePath().string()), std::string::npos) << report;
    EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    EXPECT_NE(report.find("Expected: two whole numbers from 0 to 32767, separated by a comma, "
                          "blanks or a line break"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("delete the file"), std::string::npos) << report;
    EXPECT_NE(report.find("400,600"), std::string::npos) << report;
    // Compared byte for byte, so a run that put default speeds in place of the damaged text would
    // fail.
    EXPECT_EQ(speedFileContent(), c.content);
  }
}

TEST_F(SpeedFileTest, ReportQuotesWhatWasFound) {
  putSpeedFile("400;600\r\n");
  ASSERT_EQ(startPawns(), TestConsole::State::Ended);
  // The doubled backslashes look for the visible characters \r\n in the report, not for a real
  // line break.
  EXPECT_NE(tc.errorReport().find("Found: \"400;600\\r\\n\""), std::string::npos)
      << tc.errorReport();
}

// On the screen the report is broken between words, and says how to close it.
TEST_F(SpeedFileTest, ReportOnTheScreenKeepsItsWordsWholeAndNamesTheClosingKey) {
  putSpeedFile("400,40000\r\n");
  ASSERT_EQ(startPawns(), TestConsole::State::Ended);
  std::set<std::string> words;
  std::istringstream report(tc.errorReport());
  for (std::string word; report >> word;) words.insert(word);
  int row = 1;
  for (;; ++row) {
    std::istringstream shown(tc.textAt(row, 1, 80));
    std::string word;
    if (!(shown >> word)) break;  // the blank row below the report
    // The first word was already read by the blank-row test, so it is checked before the next is
    // read. Half of a cut word is missing from the set, unless it happens to equal another word of
    // the report.
    do EXPECT_TRUE(words.contains(word)) << "row " << row << ": \"" << word << "\" is cut";
    while (shown >> word);
  }
  // The loop leaves row on the blank row, so 4 means three rows of text; the closing line is then
  // expected on row 5.
  EXPECT_GT(row, 3) << "the report takes several rows";
  EXPECT_EQ(tc.textAt(row + 1, 1, 34), "Press any key to close the window.");
}

// What is no plain file, or far too large for one, is refused without
// waiting on it or reading it whole.
TEST_F(SpeedFileTest, WhatIsNoPlainFileStopsWithTheReasonAndStays) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
    const char* reported;
  };
  const Case cases[] = {
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); }, "a folder"},
      {"named pipe", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "a named pipe"},
      {"link to an endless device",
       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }, "a device"},
      {"far too large",
       [](const auto& path) {
         // The text begins with a valid pair followed only by blanks, 1048583 bytes in all, so
         // size is the one ground for refusal. The temporary stream closes at the end of the
         // statement, before the program starts.
         std::ofstream(path, std::ios::binary) << "400,600" << std::string(1 << 20, ' ');
       },
       "more than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestConsole console(3);
    // Clears what the case before left, since a pipe or link cannot be made over an existing
    // entry. For a link, only the link goes, not the device.
    std::filesystem::remove_all(speedFilePath());
    c.make(speedFilePath());
    console.start("PAWNS", folder().string());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::Ended);
    EXPECT_NE(console.exitStatus(), 0);
    const std::string report = console.errorReport();
    EXPECT_NE(report.find(speedFilePath().string() + ") cannot be read: it "), std::string::npos)
        << report;
    EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    EXPECT_NE(report.find("remove what is there"), std::string::npos) << report;
    // symlink_status looks at the link itself instead of following it to the device.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(speedFilePath())));
  }
}

// The reader takes the written line, blanks around the numbers and a line
// break instead of the comma.
TEST_F(SpeedFileTest, ReaderAcceptsTheWrittenLineAndItsVariants) {
  struct Case {
    const char* content;
    DiceSpeed speed;
  };
  const Case cases[] = {
      {"100,150\r\n", {100, 150}},
      {"700,1050", {700, 1050}},
      {" 300 , 450 \r\n", {300, 450}},
      {"500\r\n750\r\n", {500, 750}},
      {"0,32767\n", {0, 32767}},
      {"\t200,\t300\r\n\r\n", {200, 300}},
      // As an editor saves UTF-8 with its byte-order mark.
      {"\xEF\xBB\xBF"
       "400,600\r\n",
       {400, 600}},
  };
  tc.attachHere();
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(speedFilePath().parent_path());
  for (const Case& c : cases) {
    putSpeedFile(c.content);
    // Both numbers passed in lie outside 0 to 32767, so getting them back could not pass for a
    // successful read.
    EXPECT_EQ(readSpeedFile({-1, -1}), c.speed) << c.content;
    EXPECT_EQ(speedFileContent(), c.content);
  }
  std::filesystem::current_path(home);
}

// What one run writes, the next run reads.
TEST_F(SpeedFileTest, WrittenSpeedIsReadBackOnTheNextStart) {
  putSpeedFile("400,600\r\n");
  startToMenu();
  press("D");
  typeLine("c");
  EXPECT_EQ(speedFileContent(), "300,450\r\n");

  tc.attachHere();
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(speedFilePath().parent_path());
  const DiceSpeed read = readSpeedFile({-1, -1});
  std::filesystem::current_path(home);
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(read, (DiceSpeed{300, 450}));
}

}  // namespace
}  // namespace pp::testing
