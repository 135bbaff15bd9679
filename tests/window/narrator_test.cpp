// What the window's voice says of a game of the real programs on the test
// console: nothing unless asked, each screen once as the program waits on
// it, and the board when asked.
#include "window/narrator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/telling/board_words.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {
namespace {

class HeardSpeech : public Speech {
 public:
  explicit HeardSpeech(std::vector<std::string>& said) : said_(said) {}
  bool say(const std::string& text) override {
    said_.push_back(text);
    return true;
  }
  void hush() override {}

 private:
  std::vector<std::string>& said_;
};

class NarratorTest : public ::testing::Test {
 protected:
  NarratorTest()
      : narrator_([this](std::string&) -> std::unique_ptr<Speech> {
          ++connections_;
          return std::make_unique<HeardSpeech>(said_);
        }) {}

  void SetUp() override {
    tc_.start("PAWNS", folder_.str());
    ASSERT_EQ(tc_.runUntilIdle(), TestConsole::State::WaitingForKey) << tc_.errorReport();
  }
  void press(std::string_view keys) {
    tc_.pressKeys(keys);
    ASSERT_EQ(tc_.runUntilIdle(), TestConsole::State::WaitingForKey) << tc_.errorReport();
  }
  void typeLine(std::string_view line) {
    tc_.typeLine(line);
    ASSERT_EQ(tc_.runUntilIdle(), TestConsole::State::WaitingForKey) << tc_.errorReport();
  }
  // What the voice says at this wait of the program, "" for nothing.
  std::string heard() {
    const std::size_t before = said_.size();
    EXPECT_EQ(narrator_.follow(tc_.segment()), "");
    EXPECT_LE(said_.size(), before + 1);
    return said_.size() > before ? said_.back() : "";
  }

  TempFolder folder_;
  TestConsole tc_{3};
  std::vector<std::string> said_;
  int connections_ = 0;
  Narrator narrator_;
};

#define EXPECT_HEARD(words, part) EXPECT_NE((words).find(part), std::string::npos) << (words)

TEST_F(NarratorTest, SaysNothingAndAsksNoServerUnlessTurnedOn) {
  EXPECT_EQ(heard(), "");
  press(" ");
  EXPECT_EQ(heard(), "");
  EXPECT_EQ(connections_, 0);
}

TEST_F(NarratorTest, SaysEachScreenOnceAsTheProgramWaitsOnIt) {
  EXPECT_EQ(narrator_.turn(true), "Voice on");
  EXPECT_HEARD(heard(), "(SPACE BAR)");
  // Nothing new while the same screen waits.
  EXPECT_EQ(heard(), "");
  press(" ");
  EXPECT_HEARD(heard(), "(S = START NOW");
  press("S");
  press(" ");
  const std::string menu = heard();
  EXPECT_HEARD(menu, "P = PLAY GAME");
  // A key the screen does not take changes nothing to say.
  press("X");
  EXPECT_EQ(heard(), "");
  // Turned off and on again, it starts with the screen showing.
  EXPECT_EQ(narrator_.turn(false), "Voice off");
  press("P");
  EXPECT_EQ(heard(), "");
  EXPECT_EQ(narrator_.turn(true), "Voice on");
  EXPECT_HEARD(heard(), "HOW MANY PLAYERS");
  EXPECT_EQ(connections_, 2);
}

TEST_F(NarratorTest, SaysTheTurnAndTheBoardWhenAsked) {
  press(" ");
  press("S");
  press(" ");
  press("P");
  typeLine("2");
  typeLine("Ann");
  typeLine("Bob");
  EXPECT_EQ(narrator_.sayBoard(tc_.segment()), "");
  EXPECT_TRUE(said_.empty());  // the voice is off
  narrator_.turn(true);
  EXPECT_HEARD(heard(), "ANN");
  press(" ");
  heard();
  ASSERT_EQ(narrator_.sayBoard(tc_.segment()), "");
  ASSERT_FALSE(said_.empty());
  const std::string board = said_.back();
  EXPECT_HEARD(board, "BOB");
  // At the piece choice, what each piece would do with the throw too.
  EXPECT_EQ(board, telling::boardWords(tc_.record()) + " " + telling::choiceWords(tc_.record()));
}

}  // namespace
}  // namespace pp
