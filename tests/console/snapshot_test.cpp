// The snapshot file: what it keeps, what it refuses, and how it is written
// and set aside in the state folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "keeping/store.h"
#include "runtime/record_check.h"
#include "runtime/record_codes.h"
#include "shared/board_geometry.h"
#include "shared/move_rules.h"
#include "support/cut_off_writer.h"
#include "support/scratch_home.h"

namespace pp {
namespace {

// Three players in the middle of a game: player 2 has one piece home, it is
// player 3's move of 7 with piece C.
Snapshot gameInTheMiddle(ScreenMode mode) {
  Snapshot s;
  s.program = "HOPPER3";
  GameRecord& r = s.record;
  // The checks tie these fields together: the turn, the turn index, the chosen piece, the dice,
  // the home counts and the piece positions must agree, or decoding refuses the record. The
  // refusal tests below change this game one way at a time, and their expected messages rely on
  // the values here.
  r.playerCount = 3;
  r.playerName[0].assign("Anna");
  r.playerName[1].assign("bo");
  r.playerName[2].assign("Celestine");
  r.chosenPiece.assign("C");
  r.currentPlayer = 3;
  r.turnIndex = 0;  // the rotation ends with the last player's turn
  r.diceValue = 7;
  r.soundOff = -1;
  r.soundToggleCount = 1;
  // This count has to match the pieces standing in home slots, here the one piece B of player 2
  // set below. Home slots fill in order from kFirstHomeSlot, so that piece can take no later slot.
  r.piecesHome[1] = 1;
  r.piecePosition[pieceIndex(1, 0)] = 12;
  r.piecePosition[pieceIndex(2, 1)] = kFirstHomeSlot;
  // After a lap, on the entry square where another piece came out.
  r.piecePosition[pieceIndex(2, 2)] = kEntryAfterLap;
  r.piecePosition[pieceIndex(2, 3)] = kEntrySquare;
  r.piecePosition[pieceIndex(3, 2)] = 30;
  s.screen.mode = mode;
  s.screen.cursor_row = 22;
  s.screen.cursor_column = 81;
  s.screen.foreground = 13;
  // The loop counts bytes, which serves as a count of pixels because each pixel takes one byte.
  // The colours run through 0 to 15, the full range accepted; 16 is refused.
  for (std::size_t k = 0; k < sizeof s.screen.pixels; ++k)
    s.screen.pixels[k / kGraphicsWidth][k % kGraphicsWidth] = static_cast<std::uint8_t>(k % 16);
  // The four values of a cell follow different cycles, so cells swapped or shifted in the file
  // would show up in the comparison. Cell 300, for example, gets 44 (300 less 256), 12, 2 and 0.
  for (std::size_t k = 0; k < kTextRows * kTextColumns; ++k)
    s.screen.cells[k / kTextColumns][k % kTextColumns] =
        TextCell{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k % 16),
                 static_cast<std::uint8_t>((k / 16) % 16), static_cast<std::uint8_t>(k % 2)};
  return s;
}

// Expects the bytes to be refused and hands back the reason for the caller to search. The check is
// an EXPECT because an ASSERT can only leave a function that returns void.
std::string problemOf(std::string_view bytes) {
  const DecodedSnapshot decoded = decodeSnapshot(bytes);
  EXPECT_FALSE(decoded.snapshot.has_value());
  return decoded.problem;
}

// Both pictures of the game are filled in either mode, but a file holds just one of them. The
// comparison with the original can therefore hold only if it passes over the picture not in use.
TEST(SnapshotFormat, KeepsEverythingTheNextProgramFinds) {
  for (ScreenMode mode : {ScreenMode::Graphics, ScreenMode::Text}) {
    const Snapshot original = gameInTheMiddle(mode);
    const std::string bytes = encodeSnapshot(original);
    const DecodedSnapshot decoded = decodeSnapshot(bytes);
    ASSERT_TRUE(decoded.snapshot) << decoded.problem;
    EXPECT_TRUE(*decoded.snapshot == original);
    // Nine letters, one fewer than the name that is refused as too long further down.
    EXPECT_EQ(decoded.snapshot->record.playerName[2].str(), "Celestine");
    // Only the picture of the mode in use is kept.
    EXPECT_LT(bytes.size(), mode == ScreenMode::Graphics ? 128500u : 8500u);
    // The check sum is zlib's CRC-32, so files kept before still read.
    const std::string_view payload = std::string_view(bytes).substr(16, bytes.size() - 20);
    // The sum covers what lies between the 16 bytes of header and the sum itself in the last 4
    // bytes. A file of 8113 bytes has a payload of 8093, from byte 16 to byte 8108.
    const auto crc = static_cast<std::uint32_t>(crc32(
        0L, reinterpret_cast<const Bytef*>(payload.data()), static_cast<uInt>(payload.size())));
    // The sum may lie at any offset, so it is copied out with memcpy instead of being read through
    // a cast pointer, which could be misaligned. The copy takes the bytes in the machine's own
    // order.
    std::uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(stored, crc);
  }
}

// A file kept by the game before the snapshot's fields were regrouped: a
// game left in the middle still resumes.
TEST(SnapshotFormat, AFileKeptBeforeStillReads) {
  std::ifstream file(PP_SOURCE_DIR "/tests/console/data/kept-before.snapshot", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  // A file that could not be opened gives an empty string and stops the test here, before decoding
  // can report a less telling problem.
  ASSERT_EQ(bytes.size(), 8113u);
  const DecodedSnapshot decoded = decodeSnapshot(bytes);
  ASSERT_TRUE(decoded.snapshot) << decoded.problem;
  // The stored file is fixed, so a change to the values in gameInTheMiddle makes this comparison
  // fail even when the format is unchanged.
  EXPECT_TRUE(*decoded.snapshot == gameInTheMiddle(ScreenMode::Text));
  // Reading old files is not enough: encoding must also still give the same bytes, so a new field
  // or a new order of fields fails here.
  EXPECT_EQ(encodeSnapshot(*decoded.snapshot), bytes);
}

TEST(SnapshotFormat, TruncatedForeignAndDamagedFilesAreRefused) {
  const std::string good = encodeSnapshot(gameInTheMiddle(ScreenMode::Graphics));
  // Flipping one bit keeps the length and the header as they were, so for a place in the payload
  // only the check sum can tell. Offset 40 is past the 16 bytes of header, and 100 bytes from the
  // end is well before the sum.
  auto flipped = [&](std::size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
  };
  // The version stands at byte 8, in the header, which the check sum does not cover. The file is
  // therefore refused for its version and not as damaged.
  std::string other_version = good;
  other_version[8] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  // The order of the decoder's checks shows in the expected problems. A text of 9 bytes is no
  // saved game while 12 bytes of a real header are truncated, so the opening bytes are judged
  // before the length is.
  const Case cases[] = {
      {"empty", "", "no saved game"},
      {"a text file", "400,600\r\n", "no saved game"},
      {"cut in its header", good.substr(0, 12), "truncated"},
      {"cut in the picture", good.substr(0, good.size() / 2), "truncated"},
      {"cut before its check sum", good.substr(0, good.size() - 1), "truncated"},
      {"other version", other_version, "another version"},
      {"bytes after its end", good + "x", "after its end"},
      {"a flipped bit in the record", flipped(40), "damaged"},
      {"a flipped bit in the picture", flipped(good.size() - 100), "damaged"},
  };
  for (const Case& c : cases)
    EXPECT_NE(problemOf(c.bytes).find(c.problem), std::string::npos)
        << c.what << ": " << problemOf(c.bytes);
}

// The encoder writes whatever it is given and adds a matching check sum, so each of these files is
// whole and is refused for its values alone.
TEST(SnapshotFormat, ValuesTheGameNeverWritesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Snapshot&)> change;
    const char* problem;
  };
  // The cases lean on the game they change. Player 1's piece A already stands at 12, so putting
  // piece B there makes two on one square, and player 1 has no piece in a home slot, so a count of
  // 1 is wrong.
  const Case cases[] = {
      {"one player", [](Snapshot& s) { s.record.playerCount = 1; }, "1 players; a game has 2 to 4"},
      {"five players", [](Snapshot& s) { s.record.playerCount = 5; }, "5 players"},
      {"no such program", [](Snapshot& s) { s.program = "EDITOR"; }, "no program of the game"},
      {"a lower-case program", [](Snapshot& s) { s.program = "pawns"; }, "no program"},
      {"a piece between lane and home",
       [](Snapshot& s) { s.record.piecePosition[pieceIndex(1, 0)] = 47; }, "stands at 47"},
      {"a piece of a player who does not play",
       [](Snapshot& s) { s.record.piecePosition[pieceIndex(4, 0)] = 9; }, "has no player"},
      {"a home slot not yet reached",
       [](Snapshot& s) { s.record.piecePosition[pieceIndex(2, 1)] = kFirstHomeSlot + 1; },
       "not yet reached"},
      {"pieces home miscounted", [](Snapshot& s) { s.record.piecesHome[0] = 1; }, "counts 1"},
      {"two own pieces on one square",
       [](Snapshot& s) { s.record.piecePosition[pieceIndex(1, 1)] = 12; }, "another piece"},
      {"a dice sum of 1", [](Snapshot& s) { s.record.diceValue = 1; }, "diceValue is 1"},
      {"a winner without four home", [](Snapshot& s) { s.record.winnerCode = 22; }, "winnerCode"},
      {"the turn of a fourth of three", [](Snapshot& s) { s.record.currentPlayer = 4; }, "turn"},
      {"a name of ten letters", [](Snapshot& s) { s.record.playerName[0].assign("Maximilian"); },
       "name of player 1"},
      {"no screen mode", [](Snapshot& s) { s.screen.mode = static_cast<ScreenMode>(7); },
       "screen mode"},
      {"a pixel of colour 16", [](Snapshot& s) { s.screen.pixels[0][77] = 16; }, "pixel"},
      {"the cursor below the screen", [](Snapshot& s) { s.screen.cursor_row = 26; }, "cursor"},
  };
  for (const Case& c : cases) {
    // A fresh game for each case keeps one change from hiding the next. It has to be in graphics
    // mode, since the pixel case would never reach the file in text mode.
    Snapshot s = gameInTheMiddle(ScreenMode::Graphics);
    c.change(s);
    const std::string problem = problemOf(encodeSnapshot(s));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

// Player 1's move of 7 with piece A in a game of two: the record as the
// main program hands over to HOPPER1.
Snapshot firstMoveOfTwo() {
  Snapshot s;
  s.program = "HOPPER1";
  // The return flag keeps its initial value, because a move program is refused if it starts with
  // the flag set to kMoveReturned. Cases that switch to PAWNS on a valid turn have to set the flag
  // themselves.
  GameRecord& r = s.record;
  r.playerCount = 2;
  r.playerName[0].assign("Anna");
  r.playerName[1].assign("bo");
  r.chosenPiece.assign("A");
  r.currentPlayer = 1;
  // The turn index equals the player's number except on the last player's turn, when it is 0. With
  // two players it is 1 for player 1 and 0 for player 2.
  r.turnIndex = 1;
  r.diceValue = 7;
  r.piecePosition[pieceIndex(1, 0)] = 12;
  r.piecePosition[pieceIndex(2, 3)] = 20;
  s.screen.mode = ScreenMode::Graphics;
  return s;
}

// Each a record whose check sum is right but which the game never leaves for
// the program named: resumed, a piece of no player would move, a nameless
// player would play, or every resume would stop with an error report.
TEST(SnapshotFormat, AGameTheProgramsCouldNotHaveLeftIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Snapshot&)> change;
    const char* problem;
  };
  // In the names with control characters, the hex escape ends at the n that follows it; a letter
  // from a to f there would be read as part of the number. The name with NUL is given with its
  // length, 3, since a plain C string would end at the NUL.
  const Case cases[] = {
      {"HOPPER3 in a two-player game", [](Snapshot& s) { s.program = "HOPPER3"; },
       "HOPPER3 moves for another player than player 1"},
      {"HOPPER2 on player 1's turn", [](Snapshot& s) { s.program = "HOPPER2"; },
       "HOPPER2 moves for another player than player 1"},
      {"turn index 2 in a two-player game",
       [](Snapshot& s) {
         // Program and player are changed together so that they agree and the turn index is the
         // only thing wrong. With the player left at 1, the refusal would be about HOPPER2 moving
         // for another player.
         s.program = "HOPPER2";
         s.record.currentPlayer = 2;
         s.record.turnIndex = 2;
       },
       "turnIndex is 2, but on the turn of player 2 of 2 it is 0"},
      {"turn index 4", [](Snapshot& s) { s.record.turnIndex = 4; }, "turnIndex is 4"},
      {"turn index 0 before the last player", [](Snapshot& s) { s.record.turnIndex = 0; },
       "turnIndex is 0"},
      {"nobody's turn",
       [](Snapshot& s) {
         // PAWNS with a move handed back is a valid start, so neither the check on the move
         // programs nor the one on the return flag answers before the check on the turn.
         s.program = "PAWNS";
         s.record.returnFlag = kMoveReturned;
         s.record.currentPlayer = 0;
         s.record.turnIndex = 0;
       },
       "the turn of player 0 of 2"},
      {"a name for a third player of two", [](Snapshot& s) { s.record.playerName[2].assign("Cy"); },
       "player 3 has a name but does not play"},
      {"a player with no name", [](Snapshot& s) { s.record.playerName[1].clear(); },
       "player 2 has no name"},
      {"a move program with no piece chosen", [](Snapshot& s) { s.record.chosenPiece.assign("P"); },
       "no piece A to D chosen"},
      {"a move program told it handed back",
       [](Snapshot& s) { s.record.returnFlag = kMoveReturned; }, "HOPPER1 starts with returnFlag"},
      {"pawns with no move handed back", [](Snapshot& s) { s.program = "PAWNS"; },
       "no move handed back"},
      {"no dice shaken", [](Snapshot& s) { s.record.diceValue = 0; }, "diceValue is 0"},
      {"two players on one ring square, player 2's entry square",
       [](Snapshot& s) {
         // Player 2's squares lie 20 further round the ring of 40 than player 1's, so its entry
         // square 5 is player 1's 25. In the next case its 32 comes to 52, less one lap 12, where
         // piece A of player 1 already stands.
         s.record.piecePosition[pieceIndex(1, 0)] = 25;
         s.record.piecePosition[pieceIndex(2, 3)] = kEntrySquare;
       },
       "piece A of player 1 and piece D of player 2 stand on one square of the ring"},
      {"two players on a square nobody enters on",
       [](Snapshot& s) { s.record.piecePosition[pieceIndex(2, 3)] = 32; },
       "stand on one square of the ring"},
      {"a name holding ESC", [](Snapshot& s) { s.record.playerName[0].assign("An\x1bna"); },
       "the name of player 1 holds a control character"},
      {"a name holding BEL", [](Snapshot& s) { s.record.playerName[1].assign("b\ao"); },
       "the name of player 2 holds a control character"},
      {"a name holding NUL",
       [](Snapshot& s) { s.record.playerName[1].assign(std::string_view("b\0o", 3)); },
       "the name of player 2 holds a control character"},
  };
  // The unchanged game must be accepted first; otherwise the refusals below could come from the
  // game itself and not from the change.
  ASSERT_TRUE(decodeSnapshot(encodeSnapshot(firstMoveOfTwo())).snapshot)
      << decodeSnapshot(encodeSnapshot(firstMoveOfTwo())).problem;
  for (const Case& c : cases) {
    Snapshot s = firstMoveOfTwo();
    c.change(s);
    const std::string problem = problemOf(encodeSnapshot(s));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
}

// What the programs do leave: pawns back from each player's move, the last
// player's move after its rotation ended, a won game.
TEST(SnapshotFormat, EveryTurnOfAGameReadsBack) {
  // Two, three and four players give 2 + 3 + 4 = 9 turns, each tried with PAWNS and with the move
  // program of that player, 18 snapshots in all.
  for (int players = 2; players <= 4; ++players) {
    for (int player = 1; player <= players; ++player) {
      for (const char* program : {"PAWNS", "HOPPER"}) {
        Snapshot s = firstMoveOfTwo();
        GameRecord& r = s.record;
        r.playerCount = static_cast<std::int16_t>(players);
        // Every player who takes part needs a name, and no one else may have one. One letter each,
        // from a to d, is enough.
        for (int k = 0; k < players; ++k) r.playerName[k].assign(std::string(1, 'a' + k));
        r.currentPlayer = static_cast<std::int16_t>(player);
        // The last player's turn closes the rotation with index 0: player 3 has index 3 in a game
        // of four but 0 in a game of three.
        r.turnIndex = static_cast<std::int16_t>(player == players ? 0 : player);
        s.program = std::string(program) == "PAWNS" ? "PAWNS" : "HOPPER" + std::to_string(player);
        // Only PAWNS starts with a move handed back; a move program with this flag would be
        // refused.
        if (s.program == "PAWNS") r.returnFlag = kMoveReturned;
        const DecodedSnapshot decoded = decodeSnapshot(encodeSnapshot(s));
        EXPECT_TRUE(decoded.snapshot)
            << s.program << " " << player << " of " << players << ": " << decoded.problem;
      }
    }
  }
  // A won game is accepted only when the winner code, the count of four home and the four home
  // slots agree. Filling the slots also takes piece A off its square 12.
  Snapshot won = firstMoveOfTwo();
  won.program = "PAWNS";
  won.record.returnFlag = kMoveReturned;
  won.record.winnerCode = winnerCodeOf(1);
  won.record.piecesHome[0] = 4;
  for (int letter = 0; letter < 4; ++letter)
    won.record.piecePosition[pieceIndex(1, letter)] =
        static_cast<std::int16_t>(kFirstHomeSlot + letter);
  EXPECT_TRUE(decodeSnapshot(encodeSnapshot(won)).snapshot)
      << decodeSnapshot(encodeSnapshot(won)).problem;
}

// Random games by the move rules: every position a move leaves reads back,
// the pieces of two players that a landing left together on an entry square
// among them.
TEST(SnapshotFormat, EveryPositionTheMoveRulesLeaveReadsBack) {
  // The fixed seed gives the same games on every run with one standard library. Another library
  // may turn the same random numbers into other dice, so no expectation here rests on a particular
  // game.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> die(1, 6);
  int meetings = 0;
  for (int game = 0; game < 4000; ++game) {
    Snapshot s = firstMoveOfTwo();
    GameRecord& r = s.record;
    s.program = "PAWNS";
    r.returnFlag = kMoveReturned;
    // The number of players goes round 2, 3, 4 from game to game.
    r.playerCount = static_cast<std::int16_t>(2 + game % 3);
    for (int k = 0; k < r.playerCount; ++k) r.playerName[k].assign(std::string(1, 'a' + k));
    rules::Board board;
    // The turn also moves on when the loop continues early, so a player who can't move is passed
    // over and the game can still reach a winner.
    for (int turn = 0; board.winner_code == 0; ++turn) {
      const int player = turn % r.playerCount + 1;
      // Two separate throws are added, as with real dice, so the sum runs from 2 to 12 and 7 comes
      // most often.
      const int dice = die(random) + die(random);
      int letters[rules::kLetters];
      // Fills the front of the array with the pieces that may move and returns how many there are;
      // the entries after that must not be used.
      const int movable = rules::movablePieces(board, player, dice, letters);
      if (movable == 0) continue;
      rules::makeMove(board, player, letters[random() % movable], dice);
      // The board and the record number the 16 pieces alike, four for each of four players, so the
      // positions are copied index by index, including those of players who don't take part.
      for (int k = 0; k < 16; ++k) r.piecePosition[k] = board.position[k];
      for (int k = 0; k < 4; ++k) r.piecesHome[k] = board.home[k];
      r.winnerCode = board.winner_code;
      r.currentPlayer = static_cast<std::int16_t>(player);
      r.turnIndex = static_cast<std::int16_t>(player == r.playerCount ? 0 : player);
      r.diceValue = static_cast<std::int16_t>(dice);
      // The record is checked directly, without encoding a file and a picture for every move,
      // which keeps thousands of whole games affordable.
      const std::string problem = recordProblem(r, s.program);
      ASSERT_EQ(problem, "") << "game " << game << ", turn " << turn;
      // The set sorts by ring square first, so players who share a square become neighbours. A
      // player's two pieces on one square, one of them after a lap, make a single entry and don't
      // count as a meeting.
      std::set<std::pair<int, int>> squares;  // ring index, player
      for (int p = 1; p <= r.playerCount; ++p)
        for (int letter = 0; letter < 4; ++letter)
          if (rules::onRing(r.piecePosition[pieceIndex(p, letter)]))
            squares.insert({board::ringIndexOf(p, r.piecePosition[pieceIndex(p, letter)]), p});
      // Each entry is compared with the next, so three players on one square count as two
      // meetings, and a meeting that lasts several turns is counted at each move.
      for (auto it = squares.begin(); it != squares.end() && std::next(it) != squares.end(); ++it)
        if (std::next(it)->first == it->first) ++meetings;
    }
  }
  // Guards the test itself: without a single meeting, the rule for shared squares would have gone
  // untried and the checks above would prove less than they seem to.
  EXPECT_GT(meetings, 0) << "no two players' pieces ever met";
}

TEST(SnapshotFormat, OnlyAGameUnderWayIsKeptAndAWonGameGoes) {
  struct Case {
    const char* program;
    std::int16_t return_flag;
    std::int16_t winner_code;
    Keeping keeping;
  };
  const Case cases[] = {
      {"PAWNS", 0, 0, Keeping::Leave},     // a first start: title screens, menu, setup
      {"PAWNS", -1, 0, Keeping::Keep},     // back from a move
      {"PAWNS", -1, 33, Keeping::Forget},  // the congratulations
      {"HOPPER2", 0, 0, Keeping::Keep},
  };
  // The second and third cases differ only in the winner code, so a win outweighs a move handed
  // back. The last has the flag at 0 like the first, yet is kept, because a move program runs only
  // inside a game.
  for (const Case& c : cases) {
    GameRecord r{};
    r.returnFlag = c.return_flag;
    r.winnerCode = c.winner_code;
    EXPECT_EQ(keepingAt(r, c.program), c.keeping) << c.program << " " << c.winner_code;
  }
}

class StoreTest : public ::testing::Test {
 protected:
  // The order of these members matters: the folder's path is made from temp and the store from the
  // path. They are destroyed in reverse, so the store is gone before the temporary folder.
  TempFolder temp;
  std::string folder = temp.file("state/pawns-parade");
  SnapshotStore store{folder};

  void SetUp() override {
    // The lock is taken as a game does at its start, and its file game.lock appears in the
    // listings below. An ASSERT that fails here keeps the test body from running.
    std::string why;
    ASSERT_TRUE(store.lock(&why)) << why;
  }
  void writeRaw(const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // next load. Opening it also empties a file already there.
    std::ofstream(store.path(), std::ios::binary) << bytes;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(StoreTest, WritesReadsAndRemoves) {
  // No file at all is a third outcome beside a good and an unreadable one: there is neither a
  // snapshot nor a problem to report.
  EXPECT_FALSE(store.load().snapshot);
  EXPECT_FALSE(store.load().unreadable());
  const Snapshot s = gameInTheMiddle(ScreenMode::Graphics);
  std::string why;
  ASSERT_TRUE(store.write(s, &why)) << why;
  // The exact list also shows that writing leaves no temporary file behind.
  EXPECT_EQ(files(), (std::vector<std::string>{"game.lock", "game.snapshot"}));
  // Only the owner may enter, read or change the folder; the mask drops the special bits beyond
  // the ordinary permissions.
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  const SnapshotStore::Found found = store.load();
  ASSERT_TRUE(found.snapshot);
  EXPECT_TRUE(*found.snapshot == s);
  store.remove();
  EXPECT_FALSE(store.load().snapshot);
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideUnderANewNameAndNeverUsed) {
  const std::string good = encodeSnapshot(gameInTheMiddle(ScreenMode::Text));
  writeRaw(good.substr(0, 100));
  SnapshotStore::Found first = store.load();
  EXPECT_FALSE(first.snapshot);
  EXPECT_NE(first.problem.find("truncated"), std::string::npos) << first.problem;
  EXPECT_EQ(first.kept_as, "game.snapshot.damaged-1");
  writeRaw("garbage");
  // The first load moved the damaged file away, so this one is a new file and takes the next
  // number.
  EXPECT_EQ(store.load().kept_as, "game.snapshot.damaged-2");
  // Both are kept, and nothing is left to be offered.
  EXPECT_EQ(files(), (std::vector<std::string>{"game.lock", "game.snapshot.damaged-1",
                                               "game.snapshot.damaged-2"}));
  EXPECT_FALSE(store.load().unreadable());
  // Setting aside must not alter the file: the same 100 bytes are still there under the new name.
  std::ifstream kept(folder + "/game.snapshot.damaged-1", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), good.substr(0, 100));
}

// Refused at reading, an impossible game is set aside as a damaged file is,
// so it is never offered again.
TEST_F(StoreTest, AnImpossibleGameIsSetAsideAndNotOfferedAgain) {
  Snapshot s = gameInTheMiddle(ScreenMode::Graphics);
  // The check sum is made after this change and so is right; the file is refused by the check of
  // the record.
  s.record.turnIndex = 4;
  writeRaw(encodeSnapshot(s));
  const SnapshotStore::Found found = store.load();
  EXPECT_FALSE(found.snapshot);
  EXPECT_NE(found.problem.find("turnIndex is 4"), std::string::npos) << found.problem;
  EXPECT_EQ(found.kept_as, "game.snapshot.damaged-1");
  EXPECT_FALSE(store.load().snapshot);
  EXPECT_FALSE(store.load().unreadable());
}

// A damaged snapshot goes to the first free name, never over an older one.
TEST_F(StoreTest, ADamagedOneGoesToTheFirstFreeName) {
  std::ofstream(folder + "/game.snapshot.damaged-1") << "older";
  std::ofstream(folder + "/game.snapshot.damaged-2") << "older";
  writeRaw("garbage");
  const SnapshotStore::Found found = store.load();
  EXPECT_EQ(found.problem, "it is no saved game of PAWNS-PARADE");
  EXPECT_EQ(found.kept_as, "game.snapshot.damaged-3");
  std::ifstream older(folder + "/game.snapshot.damaged-1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
  // The lambda is called on the spot, which keeps its message string local and lets the result be
  // const. It uses EXPECT because it returns a value.
  const SnapshotStore::Found good = [&] {
    std::string why;
    EXPECT_TRUE(store.write(gameInTheMiddle(ScreenMode::Text), &why)) << why;
    return store.load();
  }();
  EXPECT_TRUE(good.snapshot);
  EXPECT_TRUE(std::filesystem::exists(store.path())) << "a good one stays";
}

// With every numbered name taken it still goes aside, under a name of its
// own, so the next snapshot kept never replaces it.
TEST_F(StoreTest, ADamagedOneGoesAsideWhenEveryNumberedNameIsTaken) {
  for (int n = 1; n <= kMaxKeptDamaged; ++n)
    std::ofstream(folder + "/" + damagedSnapshotName(n)) << "older";
  writeRaw("garbage");
  const SnapshotStore::Found found = store.load();
  // Only the start of the name is fixed once the numbers have run out, so the test reads the rest
  // from kept_as.
  ASSERT_TRUE(found.kept_as.starts_with("game.snapshot.damaged-")) << found.kept_as;
  EXPECT_FALSE(std::filesystem::exists(store.path()));
  std::ifstream kept(folder + "/" + found.kept_as);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "garbage");
  // The highest number is the one a fallback would most easily overwrite, so its old content is
  // checked.
  std::ifstream last(folder + "/" + damagedSnapshotName(kMaxKeptDamaged));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(last), {}), "older");
}

TEST_F(StoreTest, WhatIsNoSnapshotFileIsRefusedWithoutReadingItAll) {
  // 3 MiB, against less than 128500 bytes for the largest real snapshot. Loading it also moves it
  // aside as number 1, which frees the path for the pipe; mkfifo fails on a name that exists.
  writeRaw(std::string(3 << 20, 'x'));
  EXPECT_NE(store.load().problem.find("far larger"), std::string::npos);
  // A pipe in its place: never waited on.
  ASSERT_EQ(mkfifo(store.path().c_str(), 0600), 0);
  // Opening a pipe to read normally blocks until someone opens it to write. Nobody does here, so a
  // load that opened it that way would hang the test.
  const SnapshotStore::Found pipe = store.load();
  EXPECT_NE(pipe.problem.find("no plain file"), std::string::npos) << pipe.problem;
  EXPECT_EQ(pipe.kept_as, "game.snapshot.damaged-2");
}

TEST_F(StoreTest, ACrashWhileWritingLeavesThePreviousSnapshotWhole) {
  const Snapshot before = gameInTheMiddle(ScreenMode::Graphics);
  std::string why;
  ASSERT_TRUE(store.write(before, &why)) << why;
  Snapshot after = before;
  // The one difference between the two snapshots, 11 against 7, tells which of them a later load
  // found.
  after.record.diceValue = 11;
  // The writer dies in the middle of its file, as on a crash.
  ASSERT_EQ(signalOfACutOffWrite([&] {
              // The message goes to a string of its own, since the write is meant to be cut off by
              // SIGXFSZ, the signal for writing past the limit on file size, and never to report
              // back.
              std::string ignored;
              store.write(after, &ignored);
            }),
            SIGXFSZ)
      << "the writer was not stopped in the middle";
  // Finding the old game whole shows that the new bytes were not written over it in place.
  const SnapshotStore::Found found = store.load();
  ASSERT_TRUE(found.snapshot) << found.problem;
  EXPECT_TRUE(*found.snapshot == before);
  // The half-written file is in the way of nothing.
  ASSERT_TRUE(store.write(after, &why)) << why;
  ASSERT_TRUE(store.load().snapshot);
  EXPECT_EQ(store.load().snapshot->record.diceValue, 11);
}

TEST_F(StoreTest, ASecondGameGetsNoLock) {
  // Both stores live in one process, and the fixture's store already holds the lock. A POSIX
  // record lock belongs to the whole process and would not by itself keep the second one out.
  SnapshotStore second(folder);
  std::string why;
  EXPECT_FALSE(second.lock(&why));
  EXPECT_NE(why.find("another game is running"), std::string::npos) << why;
}

TEST(SnapshotFolder, FollowsTheStateHomeOrFallsBackToTheHomeFolder) {
  struct Case {
    std::optional<std::string> state_home;  // nullopt: unset
    const char* expected;
  };
  // An empty or a relative XDG_STATE_HOME counts as unset, so these cases share the fallback under
  // HOME. Only an absolute path is used as given.
  const Case cases[] = {
      {"/scratch/state", "/scratch/state/pawns-parade"},
      {std::nullopt, "/scratch/home/.local/state/pawns-parade"},
      {"", "/scratch/home/.local/state/pawns-parade"},
      {"relative/state", "/scratch/home/.local/state/pawns-parade"},
  };
  ScratchHome home;
  home.set("HOME", "/scratch/home");
  for (const Case& c : cases) {
    // Set anew for every case, so no case sees the value of the one before it.
    home.set("XDG_STATE_HOME", c.state_home);
    EXPECT_EQ(snapshotFolder(), c.expected) << c.state_home.value_or("unset");
  }
}

}  // namespace
}  // namespace pp
