// The words of the screens and the turns.
#include "console/telling/words.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/telling/record_words.h"
#include "console/telling/screen_text.h"
#include "console/telling/which_screen.h"
#include "runtime/record_codes.h"

namespace pp::telling {
namespace {

// The board's message panel, in text rows and columns from 1.
constexpr int kPanelTop = 14, kPanelBottom = 23;
constexpr int kPanelLeft = 3, kPanelRight = 20;

// "T H E   E N D" as "THE END": a run of single letters one blank apart is
// one word.
std::string joinSpacedLetters(std::string_view line) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  const auto single = [line, letter](std::size_t k) {
    return k < line.size() && letter(line[k]) && (k == 0 || line[k - 1] == ' ') &&
           (k + 1 == line.size() || line[k + 1] == ' ');
  };
  std::string out;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = at;
    if (single(at))
      while (single(end + 2)) end += 2;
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
std::uint64_t digest(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  return hash;
}

std::string movedWords(const GameRecord& after, int player, int letter, int from, int to) {
  const std::string name = nameOf(after, player);
  const std::string piece = std::string(1, letterOf(letter));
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

void add(std::string& words, std::string_view more) {
  if (more.empty()) return;
  if (!words.empty()) words += ' ';
  words += more;
}

}  // namespace

std::string screenWords(const Segment& segment, const Screen* screen) {
  std::string text;
  if (segment.screen.mode == ScreenMode::Text) {
    for (int row = 1; row <= kTextRows; ++row)
      text += joinSpacedLetters(rowWords(segment, row, 1, kTextColumns)) + '\n';
    return collapsed(text);
  }
  for (int row = kPanelTop; row <= kPanelBottom; ++row) {
    int right = kPanelRight;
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

std::string Teller::tell(const Segment& segment) {
  const GameRecord& record = segment.game;
  const std::optional<ScreenId> id = whichScreen(segment);
  const Screen* screen = id ? &screenOf(*id) : nullptr;
  std::string words;
  if (segment.screen.mode == ScreenMode::Graphics) {
    const rules::Board now = rules::boardOf(record);
    if (board_) add(words, movesSince(*board_, record));
    board_ = now;
  }
  const std::string said = screenWords(segment, screen);
  const std::uint32_t lines = segment.lines_entered.load();
  const int screen_number = id ? static_cast<int>(*id) : -1;
  const bool asked_again = screen && screen->line && screen_number == screen_ &&
                           lines != lines_entered_ && digest(said) == said_;
  const std::uint64_t key =
      digest(said + '\n' + std::to_string(screen_number) + '\n' +
             std::to_string(record.currentPlayer) + '\n' + std::to_string(asked_again ? lines : 0));
  if (!said.empty() && (key != said_key_ || asked_again)) {
    said_key_ = key;
    said_ = digest(said);
    if (id) add(words, screenEvents(segment, *id, asked_again));
    add(words, said);
  }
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
  if (isWonGame(after.winnerCode) && after.winnerCode != before.winner_code &&
      after.winnerCode % 11 == 0 && after.winnerCode <= winnerCodeOf(rules::kPlayerCount))
    add(moves, nameOf(after, after.winnerCode / winnerCodeOf(1)) + " wins the game.");
  return moves;
}

std::string Teller::screenEvents(const Segment& segment, ScreenId id, bool asked_again) {
  const GameRecord& record = segment.game;
  if (asked_again) return std::string(screenOf(id).refused);
  const int player = record.currentPlayer;
  if (player < 1 || player > rules::kPlayerCount) return {};
  const std::string name = nameOf(record, player);
  switch (id) {
    case ScreenId::Turn:
      turn_said_ = player;
      return name + "'s turn.";
    case ScreenId::Piece:
    case ScreenId::NoMove:
      return name + " throws " + std::to_string(record.diceValue) + ".";
    case ScreenId::Refusal: {
      const std::string_view chosen = safeText(record.chosenPiece);
      const int letter = chosen.size() == 1 ? chosen[0] - 'A' : -1;
      const std::string why = whyRefused(rules::boardOf(record), player, letter, record.diceValue);
      if (why.empty()) return {};
      return name + " can not move piece " + letterOf(letter) + ": " + why + ".";
    }
    default:
      return {};
  }
}

std::string Teller::memory() const {
  std::string text = "1 " + std::to_string(said_key_) + ' ' + std::to_string(said_) + ' ' +
                     std::to_string(turn_said_) + ' ' + std::to_string(screen_) + ' ' +
                     std::to_string(lines_entered_);
  if (board_) {
    for (const int p : board_->position) text += ' ' + std::to_string(p);
    for (const int h : board_->home) text += ' ' + std::to_string(h);
    text += ' ' + std::to_string(board_->winner_code);
  }
  return text;
}

Teller Teller::recall(std::string_view memory) {
  std::vector<long long> numbers;
  std::vector<std::uint64_t> digests;
  std::size_t at = 0;
  int field = 0;
  while (at < memory.size()) {
    const std::size_t end = std::min(memory.find(' ', at), memory.size());
    const char* first = memory.data() + at;
    const char* last = memory.data() + end;
    if (field == 1 || field == 2) {
      std::uint64_t value = 0;
      if (std::from_chars(first, last, value).ptr != last) return {};
      digests.push_back(value);
    } else {
      long long value = 0;
      if (std::from_chars(first, last, value).ptr != last) return {};
      numbers.push_back(value);
    }
    ++field;
    at = end + 1;
  }
  constexpr std::size_t kHead = 4, kBoard = 16 + 4 + 1;
  if (numbers.empty() || numbers[0] != 1 || digests.size() != 2 ||
      (numbers.size() != kHead && numbers.size() != kHead + kBoard))
    return {};
  Teller teller;
  teller.said_key_ = digests[0];
  teller.said_ = digests[1];
  teller.turn_said_ = static_cast<int>(numbers[1]);
  teller.screen_ = static_cast<int>(numbers[2]);
  teller.lines_entered_ = static_cast<std::uint32_t>(numbers[3]);
  if (numbers.size() == kHead + kBoard) {
    rules::Board board;
    for (int k = 0; k < 16; ++k) board.position[k] = static_cast<std::int16_t>(numbers[kHead + k]);
    for (int k = 0; k < 4; ++k) board.home[k] = static_cast<std::int16_t>(numbers[kHead + 16 + k]);
    board.winner_code = static_cast<std::int16_t>(numbers[kHead + 20]);
    teller.board_ = board;
  }
  return teller;
}

}  // namespace pp::telling
