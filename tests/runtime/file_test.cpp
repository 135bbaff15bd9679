// The sequential text file calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/runtime.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

class TextFiles : public ::testing::Test {
 protected:
  TempFolder temp;
  const std::filesystem::path folder = temp.str();
  const std::string path = temp.file("SPEED.DAT");
  std::string contents() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(TextFiles, WrittenLineIsCommaSeparatedWithCrLfAndReadsBack) {
  TextFile out = *openFile(path, FileMode::Write);
  writeNumbers(out, 700, 1050);
  ASSERT_TRUE(closeFile(out));
  EXPECT_EQ(contents(), "700,1050\r\n");
  TextFile in = *openFile(path, FileMode::Read);
  EXPECT_EQ(readNumber(in), 700);
  EXPECT_EQ(readNumber(in), 1050);
  EXPECT_EQ(readNumber(in), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(TextFiles, ReaderSkipsBlanksCommasAndLineBreaks) {
  const std::pair<const char*, std::pair<long, long>> cases[] = {{"100,150\r\n", {100, 150}},
                                                                 {" 100 , 150 ", {100, 150}},
                                                                 {"100\n150\n", {100, 150}},
                                                                 {"100 150", {100, 150}}};
  for (const auto& [text, numbers] : cases) {
    std::ofstream(path, std::ios::binary) << text;
    TextFile in = *openFile(path, FileMode::Read);
    EXPECT_EQ(readNumber(in), numbers.first) << text;
    EXPECT_EQ(readNumber(in), numbers.second) << text;
  }
}

TEST_F(TextFiles, WhatIsNoNumberIsNotReadAsOne) {
  std::ofstream(path, std::ios::binary) << "abc";
  TextFile in = *openFile(path, FileMode::Read);
  EXPECT_EQ(readNumber(in), std::nullopt);
}

TEST_F(TextFiles, AMissingFileCannotBeOpenedForReading) {
  EXPECT_FALSE(openFile(path, FileMode::Read).has_value());
}

TEST_F(TextFiles, AFailedWriteLeavesTheOldFileAsItWas) {
  std::ofstream(path, std::ios::binary) << "400,600\r\n";
  TextFile out = *openFile((folder / "missing" / "SPEED.DAT").string(), FileMode::Write);
  writeNumbers(out, 1, 2);
  EXPECT_FALSE(closeFile(out));
  EXPECT_EQ(contents(), "400,600\r\n");
}

}  // namespace
}  // namespace pp
