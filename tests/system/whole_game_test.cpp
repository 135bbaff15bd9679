// Whole games through the real five programs, played by the scripted player,
// with the record's invariants checked after every hand-over and prompt.
#include <gtest/gtest.h>

#include <algorithm>

#include "pawns/board.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

// Drives whole games on a TestConsole and judges them by the tallies of a ScriptedPlayer, the
// console's final state and the shared game record. Each run gets its own temp folder, scratch
// home and seeded console, starts PAWNS in that folder and lets the player answer prompts until
// the end. The last test works without the player: it plants a position in the record, then steps
// the console by hand from one wait for a key to the next.
struct GameCase {
  const char* name;
  PlayStyle style;
  std::uint64_t seed;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const GameCase& game, std::ostream* out) {
  *out << game.name;
}

class WholeGame : public ::testing::TestWithParam<GameCase> {};

int countOf(const PlayCounts& counts, Prompt prompt) {
  return static_cast<int>(std::count(counts.prompts.begin(), counts.prompts.end(), prompt));
}

TEST_P(WholeGame, PlaysToTheEndScreenKeepingTheRecordSound) {
  const GameCase& game = GetParam();
  TempFolder folder;
  ScratchHome home;
  TestConsole console(game.seed);
  ScriptedPlayer player(console, game.style, game.seed);
  console.start("PAWNS", folder.str());
  const bool ended_well = player.playToTheEnd();
  const PlayCounts& counts = player.counts();
  // Stops here on a broken-off run, since its tallies would make the checks below fail for no
  // reason of their own.
  ASSERT_TRUE(ended_well) << player.failure();
  EXPECT_EQ(counts.games, game.style.games);
  // The floor grows with the players but not with the games: four players need more than 80 turns
  // in total, even over two games.
  EXPECT_GT(counts.turns, 20 * game.style.players);
  EXPECT_EQ(countOf(counts, Prompt::Sharing), 1) << "the title screens come once";
  // Every move program run hands back, so hand-overs come in pairs.
  EXPECT_EQ(counts.hand_overs % 2, 0);
  EXPECT_EQ(console.exitStatus(), 0);
}

// The three rates are neighbouring doubles, so swapping two of them still compiles. quit_at_turn
// is not set here; the test that quits sets it on the returned value.
PlayStyle style(int players, double bad, double pass, double stray, int games, bool settings) {
  PlayStyle s;
  s.players = players;
  s.bad_answer_rate = bad;
  s.pass_rate = pass;
  s.stray_key_rate = stray;
  s.games = games;
  s.change_settings = settings;
  return s;
}

// The lambda makes each case's name part of the test's name, so the names must be unique and hold
// only characters GoogleTest accepts there, which rules out spaces.
INSTANTIATE_TEST_SUITE_P(Players, WholeGame,
                         ::testing::Values(GameCase{"TwoCarefulPlayers",
                                                    style(2, 0, 0, 0, 1, false), 11},
                                           GameCase{"ThreePlayersWithPassesAndSlips",
                                                    style(3, 0.1, 0.05, 0.2, 1, false), 12},
                                           GameCase{"FourPlayersTwoGamesAfterSettings",
                                                    style(4, 0.05, 0.02, 0.1, 2, true), 13}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds up three four-player games, seeds 21 to 23, so that no single game has to contain both a
// capture and a refusal.
TEST(WholeGames, CapturesAndRefusalsHappenOverSomeGames) {
  PlayCounts total;
  for (std::uint64_t seed = 21; seed < 24; ++seed) {
    TempFolder folder;
    ScratchHome home;
    TestConsole console(seed);
    ScriptedPlayer player(console, style(4, 0.1, 0.0, 0.0, 1, false), seed);
    console.start("PAWNS", folder.str());
    ASSERT_TRUE(player.playToTheEnd()) << player.failure();
    total.captures += player.counts().captures;
    total.refusals += player.counts().refusals;
  }
  EXPECT_GT(total.captures, 0);
  EXPECT_GT(total.refusals, 0);
}

TEST(WholeGames, EscAtATurnBoxEndsTheGameThroughTheEndScreen) {
  TempFolder folder;
  ScratchHome home;
  TestConsole console(5);
  PlayStyle quitter = style(3, 0, 0, 0, 1, false);
  quitter.quit_at_turn = 7;
  ScriptedPlayer player(console, quitter, 5);
  console.start("PAWNS", folder.str());
  ASSERT_TRUE(player.playToTheEnd()) << player.failure();
  // The turn at which the player quits is counted, but the game broken off there is not, hence 7
  // turns and 0 games.
  EXPECT_EQ(player.counts().turns, 7);
  EXPECT_EQ(player.counts().games, 0);
  EXPECT_EQ(console.mode(), ScreenMode::Text);
  EXPECT_EQ(console.cell(12, 40).background, 1) << "the screen is left blue";
}

// Player 1 can move only with a throw of 5 or less: one of the first seeds
// throws more, and the turn passes to player 2 after the notice.
TEST(WholeGames, ANoMoveTurnShowsTheNoticeAndPassesToTheNextPlayer) {
  // The throw depends on the seed, so up to twenty are tried, each on a fresh console. The check
  // of this flag after the loop keeps the test from passing when no seed ever reached the notice.
  bool seen = false;
  for (std::uint64_t seed = 1; seed <= 20 && !seen; ++seed) {
    TempFolder folder;
    ScratchHome home;
    TestConsole console(seed);
    GameRecord& r = console.record();
    r.playerCount = 2;
    r.playerName[0].assign("Ann");
    r.playerName[1].assign("Bob");
    r.returnFlag = -1;
    // The last three pawns, at 50 to 52, are the ones piecesHome counts, and the two must agree.
    // The first, at 44, would land on 50 with a throw of 6, where the second already stands.
    const int positions[] = {44, 50, 51, 52};
    for (int letter = 0; letter < 4; ++letter) r.piecePosition[letter] = positions[letter];
    r.piecesHome[0] = 3;
    // The board a move program would have left on screen.
    console.attachHere();
    r.soundOff = -1;
    // Takes no console argument, so the console has to be attached before this call. Sound is off
    // for the drawing alone and back on before the program starts.
    drawBoard(400, 600);
    r.soundOff = 0;
    console.start("PAWNS", folder.str());
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
    ASSERT_EQ(recognisePrompt(console), Prompt::TurnBox);
    console.pressKeys(" ");
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
    if (recognisePrompt(console) != Prompt::NoMove) continue;
    seen = true;
    EXPECT_GT(r.diceValue, 5);
    console.pressKeys(" ");
    ASSERT_EQ(console.runUntilIdle(), TestConsole::State::WaitingForKey);
    EXPECT_EQ(recognisePrompt(console), Prompt::TurnBox);
    // currentPlayer counts from 1 while playerName counts from 0, so player 2 is playerName[1],
    // "Bob", which the box shows in capitals.
    EXPECT_EQ(r.currentPlayer, 2);
    EXPECT_EQ(console.textAt(14, 10, 3), "BOB");
    EXPECT_EQ(console.chain(), std::vector<std::string>{"PAWNS"}) << "no hand-over";
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace pp
