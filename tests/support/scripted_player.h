// A scripted player for whole games: it reads the screen and the record as a
// person reads the screen and answers each prompt, mostly with good moves,
// sometimes with bad letters, passes and stray keys.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shared/move_rules.h"
#include "testing/test_console.h"

namespace pp {

enum class Prompt {
  TitleFirstKey,
  TitleChoice,
  Sharing,
  Information,
  Menu,
  DiceSpeed,
  SoundToggle,
  PlayerCount,
  PlayerName,
  TurnBox,
  NoMove,
  PieceChoice,
  Refusal,
  MoveChoice,
  Congratulations,
  EndScreen,
  Unknown,
};

const char* promptName(Prompt prompt);
// What the waiting program asks for, as the consoles tell its screen.
Prompt recognisePrompt(const TestConsole& console);

// The record's invariants; an empty list when all hold.
std::vector<std::string> recordViolations(const GameRecord& record);

// Whether the current player's piece (0 to 3) can make the move of diceValue.
bool canMove(const GameRecord& record, int letter);

struct PlayStyle {
  int players = 2;
  double bad_answer_rate = 0.0;  // a refused letter, number or name first
  double pass_rate = 0.0;
  double stray_key_rate = 0.0;     // a key that is no character at the "any key" waits
  int games = 1;                   // games to play before quitting with ESC
  bool change_settings = false;    // a dice speed and two sound toggles first
  int quit_at_turn = 0;            // ESC at this turn box (counted from 1); 0: never
  std::vector<std::string> names;  // typed at the name prompts; made up when empty
};

struct PlayCounts {
  int games = 0;
  int turns = 0;
  int hand_overs = 0;
  int captures = 0;
  int refusals = 0;
  int passes = 0;
  int no_moves = 0;
  std::vector<std::string> violations;
  std::vector<Prompt> prompts;  // every prompt answered, in order
};

// Make the player before the console starts the first program.
class ScriptedPlayer {
 public:
  ScriptedPlayer(TestConsole& console, PlayStyle style, std::uint64_t seed);

  // Plays from the first start of pawns to the end screen and the end of the
  // chain; stops early after `max_steps` prompts. False when the chain did
  // not end well (a crash, an error, a hang or a broken hand-over).
  bool playToTheEnd(int max_steps = 200000);
  // Answers prompts until `stop` is on screen after at least
  // `after_hand_overs` hand-overs, and leaves it unanswered. False when the
  // chain ended or failed first.
  bool playUntil(Prompt stop, int after_hand_overs = 0, int max_steps = 200000);
  // Called with each prompt as it comes on screen, before it is answered.
  void watchPrompts(std::function<void(Prompt)> watcher) { watcher_ = std::move(watcher); }
  const PlayCounts& counts() const { return counts_; }
  // Why the game did not end well: the failure and the first broken invariants.
  std::string failure() const;

 private:
  bool play(Prompt stop, int after_hand_overs, int max_steps);
  void answer(Prompt prompt);
  void checkHandOver();
  bool movedAsTheRulesSay(const GameRecord& record) const;
  void answerPieceChoice(bool may_pass);
  bool chance(double rate);
  int movableLetter();

  TestConsole& console_;
  PlayStyle style_;
  std::mt19937_64 random_;
  PlayCounts counts_;
  std::string failure_;
  std::string last_program_;
  std::function<void(Prompt)> watcher_;
  rules::Board before_move_;  // as the last move program found it
  int menus_seen_ = 0;
  int names_typed_ = 0;
  bool quitting_ = false;
};

}  // namespace pp
