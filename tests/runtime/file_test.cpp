// The sequential text file calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "runtime/runtime.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

// Writes and reads number files in a temporary folder, and compares them with the raw bytes on
// disk. A write goes through openFile, writeNumbers and closeFile, and its success is known only
// from closeFile; a read takes one number at a time and gives nullopt when there is none. The
// members depend on their order: temp comes first because folder and path are built from it.
class TextFiles : public ::testing::Test {
 protected:
  TempFolder temp;
  const std::filesystem::path folder = temp.str();
  const std::string path = temp.file("SPEED.DAT");
  std::string contents() const {
    // Binary mode keeps the carriage returns visible on platforms that translate line ends.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(TextFiles, WrittenLineIsCommaSeparatedWithCrLfAndReadsBack) {
  TextFile out = openFile(path, FileMode::Write);
  writeNumbers(out, 700, 1050);
  ASSERT_TRUE(closeFile(out));
  EXPECT_EQ(contents(), "700,1050\r\n");
  TextFile in = openFile(path, FileMode::Read);
  EXPECT_EQ(readNumber(in), 700);
  EXPECT_EQ(readNumber(in), 1050);
  EXPECT_EQ(readNumber(in), std::nullopt);
  // The target is the folder's only entry, so writing leaves no helper file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(TextFiles, ReaderSkipsBlanksCommasAndLineBreaks) {
  const std::pair<const char*, std::pair<long, long>> cases[] = {{"100,150\r\n", {100, 150}},
                                                                 {" 100 , 150 ", {100, 150}},
                                                                 {"100\n150\n", {100, 150}},
                                                                 {"100 150", {100, 150}}};
  for (const auto& [text, numbers] : cases) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before openFile reads it.
    std::ofstream(path, std::ios::binary) << text;
    TextFile in = openFile(path, FileMode::Read);
    EXPECT_EQ(readNumber(in), numbers.first) << text;
    EXPECT_EQ(readNumber(in), numbers.second) << text;
  }
}

// Nor is the start of one: a reader that took 400 of "400.5" would blame
// the next number.
TEST_F(TextFiles, WhatIsNoWholeNumberIsNotReadAsOne) {
  // The last text has 20 digits and is beyond a 64-bit integer, so overflow counts as no number
  // too.
  for (const char* text : {"abc", "400.5", "0x10", "12abc", "99999999999999999999"}) {
    std::ofstream(path, std::ios::binary) << text;
    TextFile in = openFile(path, FileMode::Read);
    EXPECT_EQ(readNumber(in), std::nullopt) << text;
    // A refused text is not consumed: the position stays at its start.
    EXPECT_EQ(in.position, 0u) << text;
  }
}

TEST_F(TextFiles, AMissingFileCannotBeOpenedForReading) {
  const TextFile in = openFile(path, FileMode::Read);
  ASSERT_TRUE(in.failure);
  EXPECT_EQ(in.failure->error, ENOENT);
  EXPECT_EQ(in.failure->file, path);
}

TEST_F(TextFiles, AFailedWriteLeavesTheOldFileAsItWas) {
  std::ofstream(path, std::ios::binary) << "400,600\r\n";
  TextFile out = openFile((folder / "missing" / "SPEED.DAT").string(), FileMode::Write);
  // Writing to a file that could not be opened must be harmless, since callers look for failure
  // only at the close.
  writeNumbers(out, 1, 2);
  EXPECT_FALSE(closeFile(out));
  ASSERT_TRUE(out.failure);
  // The failure names the folder that is not there, not the file wanted in it.
  EXPECT_EQ(out.failure->file, (folder / "missing").string());
  EXPECT_EQ(contents(), "400,600\r\n");
}

}  // namespace
}  // namespace pp
