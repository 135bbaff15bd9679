// The words of the screens and the turns.
#include "console/telling/words.h"

#include <algorithm>
#include <vector>

#include "console/telling/record_words.h"
#include "console/telling/screen_text.h"
#include "console/telling/which_screen.h"
#include "runtime/record_codes.h"

namespace pp::telling {
namespace {

// The board's message panel, in text rows and columns from 1.
constexpr int kPanelTop = 14, kPanelBottom = 23;
// Both columns are read, so a row of the panel is 18 characters wide.
constexpr int kPanelLeft = 3, kPanelRight = 20;

// "T H E   E N D" as "THE END": a run of single letters one blank apart is
// one word.
std::string joinSpacedLetters(std::string_view line) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  // True for a letter or digit with a blank or the line's edge on both sides. The length is tested
  // first, so an index past the end is simply false.
  const auto single = [line, letter](std::size_t k) {
    return k < line.size() && letter(line[k]) && (k == 0 || line[k - 1] == ' ') &&
           (k + 1 == line.size() || line[k + 1] == ' ');
  };
  std::string out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = at;
    // Steps two at a time from one lone letter to the next. In "T H E   E N D" the run goes 0, 2,
    // 4 and stops at 6, which is a blank; the three blanks are copied as they are and "END" is the
    // next run.
    if (single(at))
      while (single(end + 2)) end += 2;
    // No run of two or more: the character is copied alone, so a single "A" in a sentence stays a
    // word.
    if (end == at) {
      out += line[at++];
      continue;
    }
    for (std::size_t k = at; k <= end; k += 2) out += line[k];
    at = end + 1;
  }
  return out;
}

// Words only: the screens' frames, blocks and pictures are drawings.
std::string rowWords(const Segment& segment, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column) {
    const std::uint8_t c = characterAt(segment, row, column);
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
  }
  return text;
}

// Line ends count as blanks, so the last word of one row does not grow into the first of the next.
// Blanks at the start are dropped, and the one that may be left at the end is removed.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// FNV-1a: the same digest in every instance of the page's module.
std::uint32_t digest(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps characters above 0x7F from being sign-extended, which would change the hash
  // where char is signed.
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

// Written first by memory() and checked by recall(); it has to change with the layout of the
// numbers, or an older text would be read into the wrong fields.
constexpr int kMemoryVersion = 1;

// Numbers one blank apart; anything else, or a number out of `limit`, gives
// none.
std::vector<long long> numbersIn(std::string_view text, long long limit) {
  std::vector<long long> numbers;
  long long n = 0;
  bool negative = false, digits = false;
  // Goes one step past the end and supplies a blank there, so the last number is stored by the
  // same branch as the others. Two blanks in a row, or one at the end, find no digits and give
  // none.
  for (std::size_t at = 0; at <= text.size(); ++at) {
    const char c = at < text.size() ? text[at] : ' ';
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      digits = true;
      // Tested after every digit, so n never grows far beyond the limit and the multiplication can
      // not overflow with the 32-bit limit used here.
      if (n > limit) return {};
    } else if (c == '-' && !digits && !negative) {
      negative = true;
    } else if (c == ' ' && digits) {
      numbers.push_back(negative ? -n : n);
      n = 0;
      negative = digits = false;
    } else {
      return {};
    }
  }
  return numbers;
}

std::string movedWords(const GameRecord& after, int player, int letter, int from, int to) {
  const std::string name = nameOf(after, player);
  const std::string piece = std::string(1, letterOf(letter));
  // Tested first, because a piece that is home is told by its count and not by a square.
  if (to >= kFirstHomeSlot)
    return name + "'s piece " + piece + " is home, " +
           std::to_string(after.piecesHome[player - 1]) + " of 4.";
  std::string where = whereWords(to);
  if (where.rfind("on ", 0) == 0) where.replace(0, 2, "to");
  if (from == kStartArea)
    return name + " moves piece " + piece + " out of the start " + where + ".";
  return name + " moves piece " + piece + " " + std::to_string(to - from) + " squares " + where +
         ".";
}

// Skips empty texts, so callers can pass on a result that may have nothing to say without leaving
// a double blank.
void add(std::string& words, std::string_view more) {
  if (more.empty()) return;
  if (!words.empty()) words += ' ';
  words += more;
}

}  // namespace

std::string screenWords(const Segment& segment, const Screen* screen) {
  std::string text;
  if (segment.screen.mode == ScreenMode::Text) {
    // Each row is joined by itself, before the rows are put together, so a lone letter at a row's
    // end does not pair with the next row.
    for (int row = 1; row <= kTextRows; ++row)
      text += joinSpacedLetters(rowWords(segment, row, 1, kTextColumns)) + '\n';
    return collapsed(text);
  }
  for (int row = kPanelTop; row <= kPanelBottom; ++row) {
    int right = kPanelRight;
    // Stops before the typed answer, so the words and their digest stay the same while a player
    // types. On the count screen, with entry column 13, the row is read from column 3 to 12.
    if (screen && screen->line && row == screen->entry_row) right = screen->entry_column - 1;
    text += rowWords(segment, row, kPanelLeft, right) + '\n';
  }
  return collapsed(text);
}

std::string chainEndWords(int status, std::string_view report) {
  if (status != 0 && !report.empty())
    return "The game stopped with this report: " + std::string(report);
  return "The game has ended.";
}

// Tells the moves since the last call first, then the screen if it is new. The members hold what
// was said last, so calls must come in the order of the game; a second call with nothing changed
// returns an empty text.
std::string Teller::tell(const Segment& segment) {
  const GameRecord& record = segment.game;
  const std::optional<ScreenId> id = whichScreen(segment);
  const Screen* screen = id ? &screenOf(*id) : nullptr;
  std::string words;
  if (segment.screen.mode == ScreenMode::Graphics) {
    const rules::Board now = rules::boardOf(record);
    // The first graphics screen has no earlier board to compare with: it is only stored, and its
    // pieces are not told as moves.
    if (board_) add(words, movesSince(*board_, record));
    board_ = now;
  }
  const std::string said = screenWords(segment, screen);
  const std::uint32_t lines = segment.lines_entered.load();
  const int screen_number = id ? static_cast<int>(*id) : -1;
  // The same line screen with the same words, although another line was entered, means that the
  // answer was not taken. This has to be worked out before the members below are overwritten.
  const bool asked_again = screen && screen->line && screen_number == screen_ &&
                           lines != lines_entered_ && digest(said) == said_;
  // Screen number and player are part of the key, so the same words count as new for the next
  // player. The line count goes in only when the screen asks again.
  const std::uint32_t key =
      digest(said + '\n' + std::to_string(screen_number) + '\n' +
             std::to_string(record.currentPlayer) + '\n' + std::to_string(asked_again ? lines : 0));
  if (!said.empty() && (key != said_key_ || asked_again)) {
    said_key_ = key;
    said_ = digest(said);
    if (id) add(words, screenEvents(segment, *id, asked_again));
    add(words, said);
  }
  // Kept even when nothing is said, so the next call compares with the screen seen last.
  screen_ = screen_number;
  lines_entered_ = lines;
  return words;
}

std::string Teller::movesSince(const rules::Board& before, const GameRecord& after) {
  std::string moves, captures;
  // A new game puts every piece back: no capture.
  if (std::all_of(std::begin(after.piecePosition), std::end(after.piecePosition),
                  [](int p) { return p == 0; }))
    return {};
  for (int player = 1; player <= rules::kPlayerCount; ++player) {
    for (int letter = 0; letter < rules::kLetters; ++letter) {
      const int from = before.position[pieceIndex(player, letter)];
      const int to = after.piecePosition[pieceIndex(player, letter)];
      if (from == to) continue;
      // A piece now at the start that stood elsewhere was captured. These sentences are collected
      // apart and follow the moves that caused them.
      if (to == kStartArea) {
        add(captures, nameOf(after, player) + "'s piece " + letterOf(letter) +
                          " is captured and goes back to the start.");
        continue;
      }
      // A turn that went by unseen (the computer's, which waits for no
      // key) is said with its throw.
      if (player != turn_said_) {
        turn_said_ = player;
        add(moves, nameOf(after, player) + "'s turn. " + nameOf(after, player) + " throws " +
                       std::to_string(after.diceValue) + ".");
      }
      add(moves, movedWords(after, player, letter, from, to));
    }
  }
  add(moves, captures);
  // The code is compared with the earlier board's, so a win is told once. Dividing by the code of
  // player 1 turns it back into a player number.
  if (isWonGame(after.winnerCode) && after.winnerCode != before.winner_code &&
      after.winnerCode % 11 == 0 && after.winnerCode <= winnerCodeOf(rules::kPlayerCount))
    add(moves, nameOf(after, after.winnerCode / winnerCodeOf(1)) + " wins the game.");
  return moves;
}

std::string Teller::screenEvents(const Segment& segment, ScreenId id, bool asked_again) {
  const GameRecord& record = segment.game;
  // Comes before everything else: a refused line is answered with the screen's own explanation,
  // not with the turn or the throw again.
  if (asked_again) return std::string(screenOf(id).refused);
  const int player = record.currentPlayer;
  if (player < 1 || player > rules::kPlayerCount) return {};
  const std::string name = nameOf(record, player);
  switch (id) {
    case ScreenId::Turn:
      // Tells movesSince that this player's turn has been announced.
      turn_said_ = player;
      return name + "'s turn.";
    case ScreenId::Piece:
    case ScreenId::NoMove:
      return name + " throws " + std::to_string(record.diceValue) + ".";
    case ScreenId::Refusal: {
      const std::string_view chosen = safeText(record.chosenPiece);
      // "B" gives 1. Any text that is not one character gives -1, for which whyRefused has no
      // reason, so nothing is said.
      const int letter = chosen.size() == 1 ? chosen[0] - 'A' : -1;
      const std::string why = whyRefused(rules::boardOf(record), player, letter, record.diceValue);
      if (why.empty()) return {};
      return name + " can not move piece " + letterOf(letter) + ": " + why + ".";
    }
    default:
      return {};
  }
}

// Writes the version and five numbers, then the board if there is one. recall() reads them by
// position, so both must change together.
std::string Teller::memory() const {
  std::string text = std::to_string(kMemoryVersion);
  const auto put = [&text](long long n) { text += ' ' + std::to_string(n); };
  put(said_key_);
  put(said_);
  put(turn_said_);
  put(screen_);
  put(lines_entered_);
  // Without a board the text ends after six numbers, and recall() knows this from the count alone.
  if (board_) {
    for (const int p : board_->position) put(p);
    for (const int h : board_->home) put(h);
    put(board_->winner_code);
  }
  return text;
}

Teller Teller::recall(std::string_view memory) {
  // The two valid lengths are therefore 6 numbers, or 6 + 21 = 27 with a board.
  constexpr std::size_t kHead = 6, kBoard = 16 + 4 + 1;
  // The limit is the largest 32-bit value, so every digest and line count fits.
  const std::vector<long long> n = numbersIn(memory, 0xFFFFFFFFll);
  // The empty case is tested first, since n[0] is read next. Any mismatch gives a new Teller that
  // remembers nothing.
  if (n.empty() || n[0] != kMemoryVersion || (n.size() != kHead && n.size() != kHead + kBoard))
    return {};
  Teller teller;
  teller.said_key_ = static_cast<std::uint32_t>(n[1]);
  teller.said_ = static_cast<std::uint32_t>(n[2]);
  teller.turn_said_ = static_cast<int>(n[3]);
  teller.screen_ = static_cast<int>(n[4]);
  teller.lines_entered_ = static_cast<std::uint32_t>(n[5]);
  if (n.size() == kHead + kBoard) {
    rules::Board board;
    // The positions are numbers 6 to 21, the home counts 22 to 25 and the winner code 26, in the
    // order memory() wrote them.
    for (int k = 0; k < 16; ++k) board.position[k] = static_cast<std::int16_t>(n[kHead + k]);
    for (int k = 0; k < 4; ++k) board.home[k] = static_cast<std::int16_t>(n[kHead + 16 + k]);
    board.winner_code = static_cast<std::int16_t>(n[kHead + 20]);
    teller.board_ = board;
  }
  return teller;
}

}  // namespace pp::telling
