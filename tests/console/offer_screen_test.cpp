// The offer of an unfinished game, drawn on the test console as the window
// draws it, and its keys.
#include "console/offer_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "console/resume_offer.h"
#include "keeping/first_program.h"
#include "keeping/store.h"
#include "runtime/record_codes.h"
#include "runtime/runtime.h"
#include "support/scratch_home.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {
namespace {

class OfferScreen : public ::testing::Test {
 protected:
  TestConsole console;
  void SetUp() override { console.attachHere(); }

  // Rows and columns count from 1. The cast keeps codes above 127 positive where char is signed:
  // '\xC9' has to compare as 201, not as -55.
  void expectCell(int row, int column, char character, int foreground, int background) {
    const TextCell c = console.cell(row, column);
    EXPECT_EQ(c.character, static_cast<std::uint8_t>(character)) << row << "," << column;
    EXPECT_EQ(c.foreground, foreground) << row << "," << column;
    EXPECT_EQ(c.background, background) << row << "," << column;
  }
};

GameRecord threePlayers() {
  // Starts all zero, so player 1 has no piece home. The counts 0, 1 and 3 are there to bring out
  // both "PIECE" and "PIECES", and the mixed case of the names shows that the page prints
  // capitals.
  GameRecord r{};
  r.playerCount = 3;
  r.playerName[0].assign("Anna");
  r.playerName[1].assign("bo");
  r.playerName[2].assign("Celestine");
  r.piecesHome[1] = 1;
  r.piecesHome[2] = 3;
  return r;
}

TEST_F(OfferScreen, ShowsThePlayersAndTheirPiecesHomeOnTheGreyPage) {
  // Drawn over the graphics screen a console may be left in.
  setScreenMode(ScreenMode::Graphics);
  showOffer(threePlayers());
  // Has to stop the test on failure, since the cells read below mean nothing in another mode.
  ASSERT_EQ(console.mode(), ScreenMode::Text);
  // The double-line frame and the red heading of the game's grey pages.
  expectCell(4, 6, '\xC9', 0, 7);
  expectCell(20, 75, '\xBC', 0, 7);
  EXPECT_NE(console.textAt(6, 9, 64).find("U N F I N I S H E D   G A M E"), std::string::npos);
  EXPECT_EQ(console.cell(6, 30).foreground, 4);
  const char* lines[] = {"PLAYER 1   ANNA        0 PIECES HOME",
                         "PLAYER 2   BO          1 PIECE HOME",
                         "PLAYER 3   CELESTINE   3 PIECES HOME"};
  // Player 1 is on row 10, so row 9 + player holds each line. The line with "PIECE" is 35
  // characters long and the others 36, so the text read is cut to the expected length before
  // comparing.
  for (int player = 1; player <= 3; ++player) {
    EXPECT_EQ(console.textAt(9 + player, 17, 36).substr(0, std::strlen(lines[player - 1])),
              lines[player - 1]);
    EXPECT_EQ(console.cell(9 + player, 17).foreground, 0);
  }
  // Each player's mark in the player's colour; no fourth player.
  expectCell(10, 13, '\xDB', 14, 7);
  expectCell(11, 14, '\xDB', 10, 7);
  expectCell(12, 13, '\xDB', 9, 7);
  // Row 13 is where a fourth player's line would come.
  EXPECT_EQ(console.textAt(13, 9, 64), std::string(64, ' '));
  EXPECT_EQ(console.textAt(23, 21, 39), "(R = RESUME GAME          N = NEW GAME)");
  expectCell(23, 21, '(', 7, 0);
  // Nothing in the last column or row.
  for (int row = 1; row <= 25; ++row) expectCell(row, 80, ' ', 0, 0);
}

TEST_F(OfferScreen, RAndNAnswerAnyOtherKeyGivesTheWarningTones) {
  struct Case {
    std::string key;
    OfferAnswer answer;
  };
  // The last key is two characters, a zero and a semicolon. It needs its explicit length, because
  // a string built from the bare literal would end at the zero and hold nothing.
  const Case cases[] = {{"R", OfferAnswer::Resume},
                        {"r", OfferAnswer::Resume},
                        {"n", OfferAnswer::NewGame},
                        {"N", OfferAnswer::NewGame},
                        {"S", OfferAnswer::Again},
                        {"\x1b", OfferAnswer::Again},
                        {std::string("\0;", 2), OfferAnswer::Again}};
  for (const Case& c : cases) {
    // Tones pile up on the console, so they are cleared for the count below to belong to this key
    // alone.
    console.clearTones();
    EXPECT_EQ(answerOffer(c.key), c.answer) << c.key;
    const std::vector<ToneEvent> tones = console.tones();
    if (c.answer != OfferAnswer::Again) {
      EXPECT_TRUE(tones.empty()) << c.key;
      continue;
    }
    ASSERT_EQ(tones.size(), 7u) << c.key;
    // Seven tones of one tick each, 1260 at even k and 1530 at odd k, so the run starts and ends
    // on the lower one.
    for (std::size_t k = 0; k < tones.size(); ++k) {
      EXPECT_EQ(tones[k].frequency_hz, k % 2 == 0 ? 1260 : 1530);
      EXPECT_EQ(tones[k].duration_ticks, 1);
    }
  }
}

TEST_F(OfferScreen, AnUnreadableSnapshotSaysWhyAndWhereItIsKept) {
  showUnreadable("it is cut short: 100 of 128054 bytes (truncated)", "game.snapshot.damaged-1");
  EXPECT_NE(console.textAt(6, 9, 64).find("S A V E D   G A M E"), std::string::npos);
  // The reason is passed in as a clause, "it is cut short ...". The page gives it a capital and a
  // full stop.
  EXPECT_EQ(console.textAt(10, 9, 50), " It is cut short: 100 of 128054 bytes (truncated).");
  EXPECT_EQ(console.textAt(13, 9, 24), " game.snapshot.damaged-1");
  EXPECT_EQ(console.textAt(15, 9, 19), " A new game starts.");
  EXPECT_EQ(console.textAt(23, 33, 15), "(HIT SPACE BAR)");
  // The reason fits on row 10, so the row after it stays blank.
  EXPECT_EQ(console.textAt(11, 9, 64), std::string(64, ' '));
}

}  // namespace
}  // namespace pp

namespace pp {
namespace {

class ResumeOfferTest : public ::testing::Test {
 protected:
  ScratchHome home;
  // Declared after home because members are built in order of declaration: the folder is looked up
  // while the scratch home is already in place.
  SnapshotStore store{snapshotFolder()};
  TestConsole console;

  void SetUp() override { console.attachHere(); }
  // Reading checks a game for sense, so the fields have to agree: HOPPER2 moves for player 2,
  // turnIndex is 2 as another player follows, one piece of player 2 and three of player 3 stand in
  // home slots, as piecesHome says. A change to one of them usually needs a change to the others.
  Snapshot kept() {
    Snapshot s;
    s.program = "HOPPER2";
    s.record = threePlayers();
    s.record.currentPlayer = 2;
    s.record.turnIndex = 2;
    s.record.diceValue = 6;
    s.record.chosenPiece.assign("B");
    s.record.piecePosition[pieceIndex(2, 0)] = kFirstHomeSlot;
    s.record.piecePosition[pieceIndex(2, 1)] = 14;
    for (int slot = 0; slot < 3; ++slot)
      s.record.piecePosition[pieceIndex(3, slot)] = kFirstHomeSlot + slot;
    s.screen.mode = ScreenMode::Graphics;
    std::memset(s.screen.pixels, 2, sizeof s.screen.pixels);
    return s;
  }
  void keep(const Snapshot& s) {
    std::string why;
    // The lock comes first; if it is refused nothing is written, and why then tells of the lock.
    EXPECT_TRUE(store.lock(&why) && store.write(s, &why)) << why;
  }
};

TEST_F(ResumeOfferTest, RAndNAnswerTheOfferOtherKeysLeaveItShown) {
  keep(kept());
  const FoundSnapshot found = store.load();
  ASSERT_TRUE(found.any());
  // Building the offer draws its page, so the text can be read at once.
  const ResumeOffer offer(found);
  EXPECT_EQ(console.textAt(11, 17, 13), "PLAYER 2   BO");
  // No value means the question is still open: the key got its warning tones and the caller has to
  // ask with another.
  EXPECT_EQ(offer.answer("x"), std::nullopt);
  EXPECT_EQ(console.tones().size(), 7u);
  EXPECT_EQ(offer.answer(std::string("\0;", 2)), std::nullopt);
  EXPECT_EQ(offer.answer("r"), KeptGameChoice::Resume);
  EXPECT_EQ(offer.answer("N"), KeptGameChoice::ThrowAway);
}

TEST_F(ResumeOfferTest, RPutsTheGameBackAndNamesItsProgram) {
  const Snapshot s = kept();
  keep(s);
  // The x is turned down and the r behind it taken, so the wait must go on after a wrong key.
  console.pressKeys("xr");
  EXPECT_EQ(offerKeptGame(console.segment()), "HOPPER2");
  // Record and screen must equal what was kept. The program name is left out of the comparison by
  // giving the expected copy the console's own running name, since the kept name comes back as the
  // return value.
  EXPECT_TRUE(console.takeSnapshot() == [&] {
    Snapshot named = s;
    named.program = console.running();
    return named;
  }());
  EXPECT_TRUE(store.load().snapshot) << "kept until the game is over";
}

TEST_F(ResumeOfferTest, NThrowsTheGameAwayAndStartsPawnsOnABlackScreen) {
  keep(kept());
  console.pressKeys("N");
  EXPECT_EQ(offerKeptGame(console.segment()), "PAWNS");
  EXPECT_FALSE(store.load().snapshot);
  EXPECT_EQ(console.record().playerCount, 0) << "nothing of the kept game is restored";
  EXPECT_EQ(console.textAt(23, 21, 39), std::string(39, ' '));
}

TEST_F(ResumeOfferTest, NothingKeptStartsPawnsWithNothingShown) {
  console.pressKeys("r");
  EXPECT_EQ(offerKeptGame(console.segment()), "PAWNS");
  EXPECT_EQ(console.textAt(23, 21, 39), std::string(39, ' '));
  EXPECT_EQ(pollKey(), "r") << "no key was taken";
}

TEST_F(ResumeOfferTest, AnUnreadableOneIsReportedAndAnyKeyStartsANewGame) {
  Snapshot s = kept();
  // Writing does not check the value; the refusal comes when the snapshot is loaded.
  s.record.playerCount = 7;
  keep(s);
  const FoundSnapshot found = store.load();
  // True for an unreadable file too, so it does not mean that there is a game to resume.
  ASSERT_TRUE(found.any());
  const ResumeOffer offer(found);
  EXPECT_EQ(console.textAt(10, 9, 39), " It holds 7 players; a game has 2 to 4.");
  // Even r starts a new game here, because there is nothing to put back.
  EXPECT_EQ(offer.answer("r"), KeptGameChoice::NewGame);
  EXPECT_EQ(firstProgramAfter(KeptGameChoice::NewGame, found, console.segment()), "PAWNS");
  EXPECT_EQ(console.record().playerCount, 0);
  EXPECT_TRUE(std::filesystem::exists(snapshotFolder() + "/game.snapshot.damaged-1"));
  // The first load moved the bad file aside, so a second one finds nothing to report.
  EXPECT_FALSE(store.load().any());
}

}  // namespace
}  // namespace pp
