// A whole game on the test console played by the telling's screens and keys
// alone, with what a screen reader hears of every screen and turn checked
// against the screens' own texts and the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "console/offer_screen.h"
#include "console/telling/telling.h"
#include "runtime/record_codes.h"
#include "runtime/runtime.h"
#include "support/scratch_home.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

namespace pp {
namespace {

using telling::ScreenId;

// What each screen says, from the texts the programs print: the oracle.
const std::map<ScreenId, std::string> kScreenSays = {
    {ScreenId::Title, "(SPACE BAR)"},
    {ScreenId::TitleStart, "PAWNS-PARADE VERSION EGA 1.0 PC (S = START NOW I = INFORMATION)"},
    {ScreenId::Sharing, "A COPY OF PAWNS - PARADE"},
    {ScreenId::Information, "(HIT SPACE BAR)"},
    {ScreenId::Menu, "P = PLAY GAME D = SET DICE S = SET SOUND ESC = QUIT GAME"},
    {ScreenId::Speed, "TO SET THE SPEED OF SHAKEN DICE A - FASTEST G - SLOWEST ENTER A-G:"},
    {ScreenId::Sound, "TO TOGGLE YOUR SOUND TO"},
    {ScreenId::Count, "HOW MANY PLAYERS WILL BE PLAYING? PLEASE ENTER 2-4 NOW:"},
    {ScreenId::Name, "PLEASE ENTER THE"},
    {ScreenId::Turn, "READY TO PLAY PRESS SPACE BAR TO SHAKE DICE"},
    {ScreenId::NoMove, "YOU CAN NOT MAKE A MOVE PRESS SPACE BAR TO CONTINUE"},
    {ScreenId::Piece, "A - D or P"},
    {ScreenId::Refusal, "YOU CAN NOT MOVE TO THAT SQUARE CHECK IT OUT AND THEN HIT THE SPACEBAR"},
    {ScreenId::PieceAgain, "ENTER A-D:"},
    {ScreenId::Won, "CONGRATULATIONS"},
    {ScreenId::End, "THE END"},
};

// Typed in turn at the name prompts, Ann first and then bob; two names are enough because the
// count prompt is finally answered with 2.
const std::string kNames[] = {"Ann", "bob"};

bool contains(const std::string& words, const std::string& part) {
  return words.find(part) != std::string::npos;
}

// Plays by what the telling says the screen takes: its keys by their names.
class ByTheScreens {
 public:
  // Keeps a reference only, so the console must outlive the player.
  explicit ByTheScreens(TestConsole& console) : console_(console) {}

  // One step runs the programs until they wait for a key or end, finds the screen showing, takes
  // its words from the teller, checks them and answers. The words are checked before the answer,
  // while the record still matches the screen they describe.
  void play() {
    // The bound turns a game that never ends into a failure instead of a hanging test.
    for (int step = 0; step < 20000; ++step) {
      if (console_.runUntilIdle() == TestConsole::State::Ended) return;
      const std::optional<ScreenId> id = telling::whichScreen(console_.segment());
      // A failed ASSERT leaves only play(), so the test itself checks afterwards that the console
      // has ended. The current screen is not in seen_ yet, so the message names the one before it.
      ASSERT_TRUE(id) << "a key is awaited on a screen the table does not know, after "
                      << (seen_.empty() ? "none" : telling::screenOf(seen_.back()).code);
      const telling::Screen& screen = telling::screenOf(*id);
      EXPECT_TRUE(telling::marksShown(console_.segment(), screen))
          << screen.code << " is told from what the game knows but does not show its texts";
      // Pushed before checkWords, which counts on the current screen being last in seen_ and the
      // previous one just before it.
      seen_.push_back(*id);
      // As the page keeps it between its instances: as text.
      teller_ = telling::Teller::recall(teller_.memory());
      const std::string words = teller_.tell(console_.segment());
      checkWords(screen, words);
      said_.push_back(words);
      answer(screen);
    }
    FAIL() << "the game did not end";
  }

  const std::vector<ScreenId>& seen() const { return seen_; }
  const std::vector<std::string>& said() const { return said_; }
  const std::vector<std::string>& refusedSaid() const { return refused_said_; }

 private:
  const telling::ScreenKey& key(const telling::Screen& screen, std::string_view name) {
    for (const telling::ScreenKey& k : telling::keysNow(console_.segment(), screen.id))
      if (k.name == name || k.label == name) return k;
    // ADD_FAILURE does not return, so a key must still be handed back. It is static because the
    // caller receives a reference.
    ADD_FAILURE() << screen.code << " takes no key " << name;
    static const telling::ScreenKey none{" ", " ", "Space", ""};
    return none;
  }

  void press(const telling::ScreenKey& k) {
    console_.pressKeys(k.bytes);
    if (k.enter) console_.pressEnter();
  }

  // The first piece the rules move, else P.
  std::string_view pieceToMove(bool refused_one) {
    // With refused_one false this finds the first piece that may move, with true the first that
    // may not. If only C can move, false gives "C" and true gives "A"; if all four can move, true
    // gives an empty string.
    const GameRecord& r = console_.record();
    const rules::Board board = rules::boardOf(r);
    static constexpr std::string_view kLetters[] = {"A", "B", "C", "D"};
    for (int letter = 0; letter < 4; ++letter) {
      const bool moves = !rules::refused(board, r.currentPlayer, letter, r.diceValue);
      if (moves != refused_one) return kLetters[letter];
    }
    return refused_one ? "" : "P";
  }

  void answer(const telling::Screen& screen) {
    const GameRecord& r = console_.record();
    switch (screen.id) {
      case ScreenId::TitleStart:
        // The first visit goes to the information screen, later ones start, so both ways out of
        // this screen are taken.
        return press(key(screen, ++title_starts_ == 1 ? "Information" : "Start"));
      case ScreenId::Menu:
        ++menus_;
        // The first two visits go through the speed and sound screens. After that the menu plays
        // until a win has been counted in games_, then quits, which lets the chain end.
        if (menus_ == 1) return press(key(screen, "Dice speed"));
        if (menus_ == 2) return press(key(screen, "Sound"));
        return press(key(screen, games_ == 0 ? "Play" : "Quit"));
      case ScreenId::Speed:
        // A refused answer first: the telling says why.
        if (!refused_speed_) {
          // H lies just outside A to G. The flag is set before returning, so the next showing of
          // the prompt gets the valid C.
          refused_speed_ = true;
          console_.typeLine("H");
          return;
        }
        return press(key(screen, "C"));
      case ScreenId::Count:
        if (!refused_count_) {
          // 5 is above the 2 to 4 the prompt allows.
          refused_count_ = true;
          console_.typeLine("5");
          return;
        }
        return press(key(screen, "2"));
      case ScreenId::Name: {
        if (!refused_name_) {
          refused_name_ = true;
          // Done with nothing typed is the refused answer here. It leaves names_ alone, so the
          // first name really typed is still Ann.
          return press(key(screen, "Done"));
        }
        EXPECT_TRUE(screen.typed_name);
        console_.pressKeys(kNames[names_++ % 2]);
        return press(key(screen, "Done"));
      }
      case ScreenId::Turn:
        return press(key(screen, "Shake"));
      case ScreenId::Piece:
      case ScreenId::PieceAgain: {
        if (!refused_piece_) {
          // Q is neither a piece letter nor P. Whichever of the two piece prompts comes first gets
          // it.
          refused_piece_ = true;
          console_.typeLine("Q");
          return;
        }
        std::string_view letter = pieceToMove(false);
        // Once, a piece the move program refuses.
        if (!refused_move_ && screen.id == ScreenId::Piece && !pieceToMove(true).empty() &&
            letter != "P") {
          // Done once, to reach the refusal screen and the second prompt. It waits for a throw
          // that refuses one piece but lets another move: if A may move and B may not, B is sent
          // now and A at the second prompt.
          refused_move_ = true;
          letter = pieceToMove(true);
        }
        // The second prompt asks for A-D only, so a pass cannot be given there.
        if (letter == "P" && screen.id == ScreenId::PieceAgain) letter = "A";
        press(key(screen, letter));
        return press(key(screen, "Enter"));
      }
      case ScreenId::Won:
        ++games_;
        return press(key(screen, "Space"));
      default:
        (void)r;
        return press(screen.keys.front());
    }
  }

  void checkWords(const telling::Screen& screen, const std::string& words) {
    const GameRecord& r = console_.record();
    const auto says = kScreenSays.find(screen.id);
    // True when a typed-line prompt shows twice running, as after the refused H. Empty words are
    // then accepted, but any words spoken must still contain the prompt's text.
    const bool same_as_before =
        !seen_.empty() && seen_.size() >= 2 && seen_[seen_.size() - 2] == screen.id && screen.line;
    // Each key of a typed line is a new view of the same screen: nothing new.
    if (same_as_before && words.empty()) return;
    if (says != kScreenSays.end()) {
      EXPECT_TRUE(contains(words, says->second))
          << screen.code << " says \"" << words << "\", not \"" << says->second << "\"";
    }
    // Players count from 1; before anyone is to move the name stays empty.
    const std::string name = r.currentPlayer >= 1 ? telling::nameOf(r, r.currentPlayer) : "";
    if (screen.id == ScreenId::Turn) {
      EXPECT_TRUE(contains(words, name + "'s turn.")) << words;
    }
    // The throw has to be told when the prompt first appears, not again after a refused answer.
    if (screen.id == ScreenId::Piece && !same_as_before) {
      EXPECT_TRUE(contains(words, name + " throws " + std::to_string(r.diceValue) + ".")) << words;
    }
    if (screen.id == ScreenId::Refusal) {
      EXPECT_TRUE(contains(words, name + " can not move piece ")) << words;
    }
    if (!screen.refused.empty() && contains(words, std::string(screen.refused)))
      refused_said_.push_back(std::string(screen.code));
  }

  TestConsole& console_;
  telling::Teller teller_;
  std::vector<ScreenId> seen_;
  std::vector<std::string> said_;
  std::vector<std::string> refused_said_;
  int menus_ = 0, games_ = 0, names_ = 0, title_starts_ = 0;
  // Each flag lets one deliberate wrong answer through, once in the whole run.
  bool refused_speed_ = false, refused_count_ = false, refused_name_ = false;
  bool refused_piece_ = false, refused_move_ = false;
};

// The newline keeps a searched phrase from matching across the end of one screen's words and the
// start of the next.
std::string joined(const std::vector<std::string>& said) {
  std::string all;
  for (const std::string& words : said) all += words + '\n';
  return all;
}

TEST(GameByTheScreens, ReachesEveryScreenOfThePrograms_SaysEachAndEveryTurn) {
  TempFolder folder;
  ScratchHome home;
  // The seed decides the game. Another one may never meet a screen that depends on the dice, such
  // as the one for no possible move, and the check that every screen was reached would fail.
  TestConsole console(3);
  console.start("PAWNS", folder.str());
  ByTheScreens player(console);
  player.play();
  ASSERT_TRUE(console.ended());
  EXPECT_EQ(console.exitStatus(), 0);

  std::set<ScreenId> reached(player.seen().begin(), player.seen().end());
  for (const telling::Screen& screen : telling::screens()) {
    // Screens shown by the console itself do not come up in this run; ConsoleScreens below draws
    // two of them directly.
    if (screen.shower == telling::Shower::Console) continue;
    EXPECT_TRUE(reached.count(screen.id)) << screen.code << " was never reached";
  }
  const std::string all = joined(player.said());
  // These answer the four wrong inputs given above: H, 5, an empty name and Q.
  for (const std::string_view why :
       {"The speed is a letter from A to G.", "The number of players is 2, 3 or 4.",
        "A name has 1 to 9 letters.", "The answer is a piece letter, A to D, or P to pass."})
    EXPECT_TRUE(contains(all, std::string(why))) << "a refused answer is not told why: " << why;
  // Each move, capture, home and the win come in words.
  const GameRecord& r = console.record();
  EXPECT_TRUE(contains(all, " moves piece ")) << all;
  EXPECT_TRUE(contains(all, " out of the start to the home lane, square ")) << all;
  EXPECT_TRUE(contains(all, "is home, 4 of 4.")) << all;
  // Integer division: 11 gives player 1 and 22 gives player 2, while anything below 11 gives 0 and
  // stops at the assertion before a name is looked up.
  const int winner = r.winnerCode / 11;
  ASSERT_GE(winner, 1);
  EXPECT_TRUE(contains(all, telling::nameOf(r, winner) + " wins the game.")) << all;
}

// The damaged texts are an empty one, one with too few numbers, one with a different first number,
// one with a letter among the numbers and one with a number too big for 32 bits. Each must leave
// the same memory as a new Teller.
TEST(Teller, FromDamagedMemoryStartsAfresh) {
  for (const std::string_view memory :
       {"", "1 2 3", "9 0 0 0 0 0", "1 x 0 0 0 0", "1 0 0 0 0 99999999999"}) {
    const telling::Teller teller = telling::Teller::recall(memory);
    EXPECT_EQ(teller.memory(), telling::Teller().memory()) << memory;
  }
}

// The console's own screens, drawn as the window and the page draw them.
TEST(ConsoleScreens, AreToldByTheirTexts) {
  TestConsole console;
  console.attachHere();
  // No program runs here, so the test sets the wait for a key itself.
  console.segment().waiting_for_key.store(1);
  GameRecord saved{};
  saved.playerCount = 2;
  saved.playerName[0].assign("Ann");
  saved.playerName[1].assign("Bob");
  showOffer(saved);
  EXPECT_EQ(telling::whichScreen(console.segment()), ScreenId::Offer);
  // One teller hears both screens, so the second must be told even though it follows another.
  telling::Teller teller;
  EXPECT_TRUE(contains(teller.tell(console.segment()), "(R = RESUME GAME N = NEW GAME)"));
  showUnreadable("the file is too short", "");
  EXPECT_EQ(telling::whichScreen(console.segment()), ScreenId::Unreadable);
  EXPECT_TRUE(contains(teller.tell(console.segment()), "SAVED GAME"));
}

}  // namespace
}  // namespace pp
