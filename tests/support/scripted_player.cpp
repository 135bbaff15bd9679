// The scripted player's answers to each prompt, read off the screen and the record.
#include "support/scripted_player.h"

#include <algorithm>
#include <set>

#include "console/telling/which_screen.h"
#include "support/board_points.h"

namespace pp {
namespace {

// The prompts by the screens the consoles tell apart.
struct PromptOfScreen {
  telling::ScreenId screen;
  Prompt prompt;
};

// A screen missing here comes out as Unknown, which play() treats as a failure, so a new screen
// that waits for a key needs a row here, an enumerator and a name.
constexpr PromptOfScreen kPromptOfScreen[] = {
    {telling::ScreenId::Title, Prompt::TitleFirstKey},
    {telling::ScreenId::TitleStart, Prompt::TitleChoice},
    {telling::ScreenId::Sharing, Prompt::Sharing},
    {telling::ScreenId::Information, Prompt::Information},
    {telling::ScreenId::Menu, Prompt::Menu},
    {telling::ScreenId::Speed, Prompt::DiceSpeed},
    {telling::ScreenId::Sound, Prompt::SoundToggle},
    {telling::ScreenId::Count, Prompt::PlayerCount},
    {telling::ScreenId::Name, Prompt::PlayerName},
    {telling::ScreenId::Turn, Prompt::TurnBox},
    {telling::ScreenId::NoMove, Prompt::NoMove},
    {telling::ScreenId::Piece, Prompt::PieceChoice},
    {telling::ScreenId::Refusal, Prompt::Refusal},
    {telling::ScreenId::PieceAgain, Prompt::MoveChoice},
    {telling::ScreenId::Won, Prompt::Congratulations},
    {telling::ScreenId::End, Prompt::EndScreen},
};

// Indexed by the value of Prompt, so the order has to follow the enum exactly, with "unknown"
// last.
constexpr const char* kPromptNames[] = {
    "title first key", "title choice", "sharing",         "information", "menu",    "dice speed",
    "sound toggle",    "player count", "player name",     "turn box",    "no move", "piece choice",
    "refusal",         "move choice",  "congratulations", "end screen",  "unknown"};

// Where a piece may rest in the record: 0 is the start area and 50 to 53 are the home slots. A
// throw may aim at 46 to 49 (44 plus 5 gives 49, which canMove allows), but such a number must not
// stay in the record.
bool standingPosition(int p) {
  return p == 0 || (p >= 2 && p <= 45) || (p >= 50 && p <= 53);
}

// The prompts of a turn, which a computer player answers itself.
bool isTurnPrompt(Prompt prompt) {
  return prompt == Prompt::TurnBox || prompt == Prompt::NoMove || prompt == Prompt::PieceChoice ||
         prompt == Prompt::Refusal || prompt == Prompt::MoveChoice;
}

}  // namespace

const char* promptName(Prompt prompt) {
  return kPromptNames[static_cast<int>(prompt)];
}

Prompt recognisePrompt(const TestConsole& console) {
  // An empty result equals no row's screen, so it falls through to Unknown just as an unlisted
  // screen does.
  const std::optional<telling::ScreenId> screen = telling::whichScreen(console.segment());
  for (const auto& [id, prompt] : kPromptOfScreen)
    if (screen == id) return prompt;
  return Prompt::Unknown;
}

// Judges the throw that is in the record now, so the answer holds only until diceValue or
// currentPlayer changes. Only the player's own pieces block: 40 with a 5 is refused if another of
// them stands on 45, while an opponent's piece is not looked at.
bool canMove(const GameRecord& record, int letter) {
  const int player = record.currentPlayer;
  const int t = record.piecePosition[pieceIndex(player, letter)] + record.diceValue;
  // This also rules out pieces already home, since 50 or more plus any throw is past 49.
  if (t > 49) return false;
  for (int other = 0; other < 4; ++other) {
    if (other == letter) continue;
    const int p = record.piecePosition[pieceIndex(player, other)];
    // The home lane is crossed out as 1 to 5 and back in as 49 to 45.
    if (p == t || (t >= 45 && p == 50 - t)) return false;
  }
  return true;
}

// Gathers every broken rule instead of stopping at the first, and checks all four players even in
// a game of two, so the unused players' entries must be consistent as well.
std::vector<std::string> recordViolations(const GameRecord& record) {
  std::vector<std::string> found;
  int winners = 0;
  for (int player = 1; player <= 4; ++player) {
    std::vector<int> home;
    // Holds each position outside the start area, where several pieces may share the 0. Home slots
    // are included, so two pieces in slot 50 are reported too.
    std::multiset<int> standing;
    for (int letter = 0; letter < 4; ++letter) {
      const int p = record.piecePosition[pieceIndex(player, letter)];
      if (!standingPosition(p))
        found.push_back("player " + std::to_string(player) + " has a piece at " +
                        std::to_string(p));
      if (p >= 50) home.push_back(p);
      if (p != 0) standing.insert(p);
    }
    // Letters may come home in any order, so the slots are compared sorted: 52 and 50 become 50,
    // 52, and the second is reported because slot 51 was skipped.
    std::sort(home.begin(), home.end());
    const int count = record.piecesHome[player - 1];
    if (count != static_cast<int>(home.size()))
      found.push_back("player " + std::to_string(player) + " counts " + std::to_string(count) +
                      " home but has " + std::to_string(home.size()));
    for (std::size_t k = 0; k < home.size(); ++k)
      if (home[k] != 50 + static_cast<int>(k))
        found.push_back("player " + std::to_string(player) + " home slots not taken in order");
    // Walks the copies as well, so a pair on one square gives the same message twice.
    for (int p : standing)
      if (standing.count(p) > 1)
        found.push_back("two pieces of player " + std::to_string(player) + " at " +
                        std::to_string(p));
    // The winner's code is the player's digit doubled, 11 for player 1 up to 44 for player 4. One
    // code cannot match two players, so two full homes are reported through this check as well.
    if (home.size() == 4) {
      ++winners;
      if (record.winnerCode != 11 * player)
        found.push_back("player " + std::to_string(player) + " has four home but winnerCode is " +
                        std::to_string(record.winnerCode));
    }
  }
  if (winners == 0 && record.winnerCode != 0)
    found.push_back("winnerCode " + std::to_string(record.winnerCode) + " with nobody home");
  return found;
}

// Every piece of the players in the game shows its player's colour on its
// square or start spot, whatever else shares the square.
std::vector<std::string> hiddenPieces(TestConsole& console) {
  std::vector<std::string> found;
  const GameRecord& record = console.record();
  for (int player = 1; player <= record.playerCount && player <= 4; ++player) {
    for (int letter = 0; letter < 4; ++letter) {
      const int p = record.piecePosition[pieceIndex(player, letter)];
      // A position that is no resting place has no spot to look at; recordViolations reports it
      // instead.
      if (!standingPosition(p)) continue;
      // A point of the body that no letter's mark covers.
      const test::Spot spot = test::pointOf(player, letter, p);
      if (console.pixel(spot.x + 6, spot.y - 1) == 0)
        found.push_back("piece " + std::to_string(player) + static_cast<char>('A' + letter) +
                        " at " + std::to_string(p) + " is not on the board");
    }
  }
  return found;
}

// Keeps a reference to the console, which must outlive the player. The same seed and style give
// the same random choices, so a failing game can be played again.
ScriptedPlayer::ScriptedPlayer(TestConsole& console, PlayStyle style, std::uint64_t seed)
    : console_(console), style_(style), random_(seed), last_program_(console.running()) {
  // Set before the first program starts, so that its start is seen too.
  console_.holdAtEachStart(true);
  // Joining a move already under way (a resumed game): the move program has
  // moved nothing yet while it waits for its first key.
  if (last_program_.rfind("HOPPER", 0) == 0) before_move_ = rules::boardOf(console_.record());
}

std::string ScriptedPlayer::failure() const {
  std::string text = failure_;
  for (std::size_t k = 0; k < counts_.violations.size() && k < 5; ++k)
    text += "\n  " + counts_.violations[k];
  // At most five violations are added, as one fault tends to be noted again at each following
  // prompt.
  return text;
}

// Draws from 0 up to but not including 1, so a rate of 0 is never met. It uses up a random number
// even then, so adding or removing a call shifts all later choices of a seeded game.
bool ScriptedPlayer::chance(double rate) {
  return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

bool ScriptedPlayer::playToTheEnd(int max_steps) {
  return play(Prompt::Unknown, 0, max_steps);
}

bool ScriptedPlayer::playUntil(Prompt stop, int after_hand_overs, int max_steps) {
  // play() also returns true when the chain ends well before `stop` comes up; the second test
  // turns that into false.
  return play(stop, after_hand_overs, max_steps) && !console_.ended();
}

// Unknown as `stop` plays to the end.
bool ScriptedPlayer::play(Prompt stop, int after_hand_overs, int max_steps) {
  // One pass handles one stop of the console, a program start as well as a prompt, and both count
  // towards max_steps.
  for (int step = 0; step < max_steps; ++step) {
    TestConsole::State state;
    try {
      state = console_.runUntilIdle();
    } catch (const std::exception& error) {
      failure_ = error.what();
      return false;
    }
    if (state == TestConsole::State::Ended) {
      // A good end needs status 0 and the end screen as the last prompt answered. Violations noted
      // on the way do not stop the game but make the result false here.
      if (console_.exitStatus() != 0)
        failure_ = "the chain ended with status " + std::to_string(console_.exitStatus()) + ": " +
                   console_.errorReport();
      else if (counts_.prompts.empty() || counts_.prompts.back() != Prompt::EndScreen)
        failure_ = "the chain ended without the end screen";
      return failure_.empty() && counts_.violations.empty();
    }
    if (state == TestConsole::State::ProgramStarted) {
      // The started program is still held, so the record is exactly what the previous program
      // handed over.
      checkHandOver();
      continue;
    }
    const Prompt prompt = recognisePrompt(console_);
    if (prompt == Prompt::Unknown) {
      failure_ =
          "a key is awaited but no prompt is on screen (after " +
          std::string(counts_.prompts.empty() ? "none" : promptName(counts_.prompts.back())) + ")";
      return false;
    }
    if (watcher_) watcher_(prompt);
    // Unknown has already returned above, so as `stop` it matches nothing. The prompt is left out
    // of the counts, so a later call records and answers it. Violations do not make this return
    // false; callers have to look at counts().
    if (prompt == stop && counts_.hand_overs >= after_hand_overs) return true;
    counts_.prompts.push_back(prompt);
    for (const std::string& v : recordViolations(console_.record()))
      counts_.violations.push_back(std::string(promptName(prompt)) + ": " + v);
    // Computer players answer these prompts themselves, so a wait for a key here means the program
    // took the computer for a person.
    if (isTurnPrompt(prompt) && telling::computersTurn(console_.record()))
      counts_.violations.push_back(std::string("a computer's ") + promptName(prompt) +
                                   " waited for a key");
    answer(prompt);
  }
  failure_ = "the game did not end within " + std::to_string(max_steps) + " prompts";
  return false;
}

// A move makes two hand-overs, PAWNS to HOPPER and back, and both are counted. The first start of
// PAWNS has no program before it and is not one.
void ScriptedPlayer::checkHandOver() {
  const std::string now = console_.running();
  const GameRecord& r = console_.record();
  auto violation = [this](const std::string& text) { counts_.violations.push_back(text); };
  if (now.rfind("HOPPER", 0) == 0) {
    ++counts_.hand_overs;
    if (last_program_ != "PAWNS") violation(now + " started by " + last_program_);
    if (now != "HOPPER" + std::to_string(r.currentPlayer))
      violation(now + " started for player " + std::to_string(r.currentPlayer));
    if (r.returnFlag != 0 || r.captureFlag != 0) violation("flags not cleared before " + now);
    if (r.chosenPiece.length != 1 || r.chosenPiece.chars[0] < 'A' || r.chosenPiece.chars[0] > 'D')
      violation(now + " started with chosenPiece \"" + r.chosenPiece.str() + "\"");
    // Taken before the move program changes anything; movedAsTheRulesSay replays the move from
    // this board on the way back.
    before_move_ = rules::boardOf(r);
  } else if (now == "PAWNS" && !last_program_.empty()) {
    ++counts_.hand_overs;
    if (last_program_.rfind("HOPPER", 0) != 0) violation("PAWNS started by " + last_program_);
    if (r.returnFlag != -1) violation("a move program handed back without returnFlag -1");
    if (r.captureFlag == 99) ++counts_.captures;
    if (!movedAsTheRulesSay(r)) violation("the move differs from the move rules' own");
    for (const std::string& v : hiddenPieces(console_))
      violation("after " + last_program_ + ": " + v);
  }
  for (const std::string& v : recordViolations(r))
    violation("after the hand-over to " + now + ": " + v);
  // Must come last, as the checks above compare with the program that ran before.
  last_program_ = now;
}

// The move rules, which the computer player looks ahead with, make the very
// move the move program made (the letter finally chosen, after refusals).
bool ScriptedPlayer::movedAsTheRulesSay(const GameRecord& r) const {
  // A copy, because makeMove changes the board it is given and before_move_ must stay as it was.
  rules::Board expected = before_move_;
  const int letter = r.chosenPiece.length == 1 ? r.chosenPiece.chars[0] - 'A' : -1;
  // With no valid letter, or a move the rules refuse, nothing is played on the copy, so the record
  // must show the board unchanged.
  const bool moves =
      letter >= 0 && letter < 4 && !rules::refused(expected, r.currentPlayer, letter, r.diceValue);
  // makeMove returns a value when a piece is captured, which has to agree with a captureFlag of
  // 99.
  if (moves && rules::makeMove(expected, r.currentPlayer, letter, r.diceValue).has_value() !=
                   (r.captureFlag == 99))
    return false;
  const rules::Board actual = rules::boardOf(r);
  return actual.position == expected.position && actual.home == expected.home &&
         actual.winner_code == expected.winner_code;
}

int ScriptedPlayer::movableLetter() {
  std::vector<int> movable;
  for (int letter = 0; letter < 4; ++letter)
    if (canMove(console_.record(), letter)) movable.push_back(letter);
  if (movable.empty()) return -1;
  return movable[std::uniform_int_distribution<std::size_t>(0, movable.size() - 1)(random_)];
}

void ScriptedPlayer::answerPieceChoice(bool may_pass) {
  static const char* kBadAnswers[] = {"Q", "AB", "", "1", "pass"};
  if (chance(style_.bad_answer_rate)) {
    // A slip: a text that is no piece, or a piece that cannot make the move.
    const int slip = std::uniform_int_distribution<int>(0, 5)(random_);
    // Numbers 0 to 4 pick a bad text and 5 a piece that cannot move. When all four can move, the 5
    // finds none and a normal answer follows.
    if (slip < 5) {
      console_.typeLine(kBadAnswers[slip]);
      return;
    }
    for (int letter = 0; letter < 4; ++letter)
      if (!canMove(console_.record(), letter)) {
        console_.typeLine(std::string(1, static_cast<char>('A' + letter)));
        return;
      }
  }
  // Passing is offered at the first choice of a piece but not when a refused move is chosen again.
  if (may_pass && chance(style_.pass_rate)) {
    ++counts_.passes;
    console_.typeLine(chance(0.5) ? "p" : "P");
    return;
  }
  const int letter = movableLetter();
  // With no movable piece a person still has to name one.
  const char chosen = static_cast<char>('A' + (letter < 0 ? 0 : letter));
  console_.typeLine(std::string(1, chance(0.3) ? static_cast<char>(chosen - 'A' + 'a') : chosen));
}

void ScriptedPlayer::answer(Prompt prompt) {
  auto anyKey = [this] {
    if (chance(style_.stray_key_rate))
      console_.pressNonCharacterKey(0x48);
    else
      console_.pressKeys(" ");
  };
  switch (prompt) {
    case Prompt::TitleChoice:
      if (chance(style_.bad_answer_rate))
        console_.pressKeys("x");
      else
        console_.pressKeys(chance(0.5) ? "s" : "I");
      break;
    case Prompt::Menu:
      ++menus_seen_;
      // The first menu gets the dice speed, the second and third the sound toggle, and the game
      // starts from the fourth.
      if (style_.change_settings && menus_seen_ <= 3)
        console_.pressKeys(menus_seen_ == 1 ? "d" : "S");
      else
        console_.pressKeys(counts_.games >= style_.games ? "\x1b" : "p");
      break;
    case Prompt::DiceSpeed:
      if (chance(style_.bad_answer_rate))
        console_.typeLine("H");
      else
        console_.typeLine(std::string(1, static_cast<char>('a' + (random_() % 7))));
      break;
    case Prompt::PlayerCount:
      if (chance(style_.bad_answer_rate))
        console_.typeLine(chance(0.5) ? "5" : "two");
      else
        console_.typeLine(std::to_string(style_.players));
      break;
    case Prompt::PlayerName:
      if (chance(style_.bad_answer_rate))
        console_.typeLine(chance(0.5) ? "" : "Bartholomew");
      else if (names_typed_ < static_cast<int>(style_.names.size()))
        console_.typeLine(style_.names[names_typed_++]);
      else
        console_.typeLine("Pl" + std::to_string(++names_typed_) + "x");
      break;
    case Prompt::TurnBox:
      ++counts_.turns;
      // The count starts at 1 before this test, so a quit_at_turn of 0 never matches.
      if (counts_.turns == style_.quit_at_turn)
        console_.pressEscape();
      else
        anyKey();
      break;
    case Prompt::NoMove:
      ++counts_.no_moves;
      anyKey();
      break;
    case Prompt::PieceChoice:
      answerPieceChoice(true);
      break;
    case Prompt::Refusal:
      ++counts_.refusals;
      anyKey();
      break;
    case Prompt::MoveChoice:
      answerPieceChoice(false);
      break;
    case Prompt::Congratulations:
      ++counts_.games;
      anyKey();
      break;
    default:
      anyKey();
      break;
  }
}

}  // namespace pp
