// The table of the game's screens.
#include "console/telling/screens.h"

namespace pp::telling {
namespace {

// Holds the fixed table of screens with their keys, marks and help texts, and the few functions
// that read it. Key lists and marks are built first because the table's rows only point at them
// through spans. Other code finds a row by its id or by walking the table, and the screen finder
// compares a row's shower, mode, line flag and marks with what is showing. Everything is constant,
// so the spans and references handed out stay valid for the whole run.
constexpr ScreenKey kSpace{" ", " ", "Space", ""};
constexpr ScreenKey kEnter{"Enter", "\r", "Enter", ""};
constexpr ScreenKey kQuit{"Escape", "\x1b", "Esc", "Quit"};

// Key, bytes and label are all the same letter, and the name stays empty because the label already
// says it. With `enter` the one key stands for the whole typed answer.
constexpr ScreenKey letterKey(std::string_view letter, bool enter = false) {
  return {letter, letter, letter, "", enter};
}

constexpr ScreenKey kSpaceOnly[] = {kSpace};
constexpr ScreenKey kOfferKeys[] = {{"R", "R", "R", "Resume"}, {"N", "N", "N", "New game"}};
constexpr ScreenKey kTitleKeys[] = {{"S", "S", "S", "Start"}, {"I", "I", "I", "Information"}};
constexpr ScreenKey kMenuKeys[] = {
    {"P", "P", "P", "Play"}, {"D", "D", "D", "Dice speed"}, {"S", "S", "S", "Sound"}, kQuit};
// Here `enter` is set, so choosing 3 gives the game "3" and then Enter as one answer. The piece
// keys below leave it unset and list Enter as a key of its own.
constexpr ScreenKey kCountKeys[] = {letterKey("2", true), letterKey("3", true),
                                    letterKey("4", true)};
// Only Enter is listed, since the letters of a name are typed freely; the table's row says so with
// typed_name.
constexpr ScreenKey kNameKeys[] = {{"Enter", "\r", "Enter", "Done"}};
constexpr ScreenKey kSpeedKeys[] = {
    letterKey("A", true), letterKey("B", true), letterKey("C", true), letterKey("D", true),
    letterKey("E", true), letterKey("F", true), letterKey("G", true)};
constexpr ScreenKey kTurnKeys[] = {{" ", " ", "Space", "Shake"}, kQuit};
// While the computer plays, the shake is not offered and quitting is the only key left.
constexpr ScreenKey kComputerTurnKeys[] = {kQuit};
constexpr ScreenKey kPieceKeys[] = {letterKey("A"), letterKey("B"),          letterKey("C"),
                                    letterKey("D"), {"P", "P", "P", "Pass"}, kEnter};
// The second choice takes no P: passing is offered only on the first one.
constexpr ScreenKey kPieceAgainKeys[] = {letterKey("A"), letterKey("B"), letterKey("C"),
                                         letterKey("D"), kEnter};
// An empty list is not the same as no list: as computer_keys it means that no key is taken in a
// computer's turn, while an unset computer_keys falls back to the screen's usual keys.
constexpr std::span<const ScreenKey> kNoKeys{};

// A mark is compared character by character at its exact row and column, blanks included, so it
// has to follow the printed text to the letter. One matching mark is enough for a screen.
constexpr ScreenMark kOfferMarks[] = {{23, 21, "(R = RESUME GAME"}};
constexpr ScreenMark kUnreadableMarks[] = {{6, 31, "S A V E D   G A M E"}};
constexpr ScreenMark kTitleStartMarks[] = {{24, 22, "(S = START NOW"}};
constexpr ScreenMark kTitleMarks[] = {{8, 32, "  P R E S E N T S  "}};
constexpr ScreenMark kEndMarks[] = {{7, 32, "   T H E   E N D   "}};
// The sharing and the information page print the same words; only the place, row 21 column 34
// against row 23 column 33, tells them apart.
constexpr ScreenMark kSharingMarks[] = {{21, 34, "(HIT SPACE BAR)"}};
constexpr ScreenMark kInformationMarks[] = {{23, 33, "(HIT SPACE BAR)"}};
constexpr ScreenMark kMenuMarks[] = {{15, 3, "  P  = PLAY GAME  "}};
constexpr ScreenMark kCountMarks[] = {{15, 3, " HOW MANY PLAYERS "}};
constexpr ScreenMark kNameMarks[] = {{14, 3, " PLEASE ENTER THE "}};
constexpr ScreenMark kSpeedMarks[] = {{14, 3, " TO SET THE SPEED "}};
constexpr ScreenMark kSoundMarks[] = {{14, 3, "  TO TOGGLE YOUR  "}};
constexpr ScreenMark kTurnMarks[] = {{16, 3, "  READY TO PLAY  "}};
constexpr ScreenMark kNoMoveMarks[] = {{17, 3, "   MAKE A MOVE   "}};
constexpr ScreenMark kRefusalMarks[] = {{14, 3, " YOU CAN NOT MOVE "}};
// The text fills columns 4 to 14 of the entry row and so ends before column 17, where the answer
// is typed; typing does not disturb the mark.
constexpr ScreenMark kPieceMarks[] = {{22, 4, " A - D or P"}};
constexpr ScreenMark kPieceAgainMarks[] = {{22, 4, "  ENTER A-D:"}};
constexpr ScreenMark kWonMarks[] = {{14, 3, " CONGRATULATIONS "}};

using enum ScreenMode;
// The rows do not follow the order of ScreenId, so an id must not be used as an index. Where
// several marks could match, the earlier row wins. Shower, mode and line often settle the screen
// alone: Hopper has one graphics row with a typed line and one without. Pawns has four graphics
// rows with a typed line (speed, count, name, piece), and there the marks decide. `line` must
// agree with whether the program shows a cursor, and entry_column also marks where reading the
// entry row stops.
constexpr Screen kScreens[] = {
    {.id = ScreenId::Offer,
     .code = "offer",
     .help = "A game left unfinished",
     .keys = kOfferKeys,
     .shower = Shower::Console,
     .mode = Text,
     .marks = kOfferMarks},
    {.id = ScreenId::Unreadable,
     .code = "unreadable",
     .help = "A kept game that cannot be read",
     .keys = kSpaceOnly,
     .shower = Shower::Console,
     .mode = Text,
     .marks = kUnreadableMarks},
    {.id = ScreenId::Title,
     .code = "title",
     .help = "The title",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Text,
     .marks = kTitleMarks},
    {.id = ScreenId::TitleStart,
     .code = "title-start",
     .help = "The title, once shown",
     .keys = kTitleKeys,
     .shower = Shower::Pawns,
     .mode = Text,
     .marks = kTitleStartMarks},
    {.id = ScreenId::Sharing,
     .code = "sharing",
     .help = "The page on sharing the game",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Text,
     .marks = kSharingMarks},
    {.id = ScreenId::Information,
     .code = "information",
     .help = "The information page",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Text,
     .marks = kInformationMarks},
    {.id = ScreenId::Menu,
     .code = "menu",
     .help = "The main menu",
     .keys = kMenuKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .marks = kMenuMarks},
    {.id = ScreenId::Speed,
     .code = "speed",
     .help = "The dice speed, A fastest to G slowest",
     .keys = kSpeedKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .line = true,
     .entry_row = 22,
     .entry_column = 17,
     .marks = kSpeedMarks,
     .refused = "The speed is a letter from A to G."},
    {.id = ScreenId::Sound,
     .code = "sound",
     .help = "Sound on or off",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .marks = kSoundMarks},
    {.id = ScreenId::Count,
     .code = "count",
     .help = "How many players",
     .keys = kCountKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .line = true,
     .entry_row = 22,
     .entry_column = 13,
     .marks = kCountMarks,
     .refused = "The number of players is 2, 3 or 4."},
    {.id = ScreenId::Name,
     .code = "name",
     .help = "Each player's name",
     .help_keys = "type the name, then Enter",
     .keys = kNameKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .line = true,
     .typed_name = true,
     .entry_row = 20,
     .entry_column = 10,
     .marks = kNameMarks,
     .refused = "A name has 1 to 9 letters."},
    {.id = ScreenId::Turn,
     .code = "turn",
     .help = "A turn: shake the dice",
     .keys = kTurnKeys,
     .computer_keys = kComputerTurnKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .marks = kTurnMarks},
    {.id = ScreenId::NoMove,
     .code = "no-move",
     .help = "No piece can move",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .marks = kNoMoveMarks},
    {.id = ScreenId::Piece,
     .code = "piece",
     .help = "Choose the piece to move, or P to pass",
     .keys = kPieceKeys,
     .computer_keys = kNoKeys,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .line = true,
     .entry_row = 22,
     .entry_column = 17,
     .marks = kPieceMarks,
     .refused = "The answer is a piece letter, A to D, or P to pass."},
    {.id = ScreenId::Refusal,
     .code = "refusal",
     .help = "A move that is not allowed",
     .keys = kSpaceOnly,
     .shower = Shower::Hopper,
     .mode = Graphics,
     .marks = kRefusalMarks},
    {.id = ScreenId::PieceAgain,
     .code = "piece-again",
     .help = "Choose another piece",
     .keys = kPieceAgainKeys,
     .computer_keys = kNoKeys,
     .shower = Shower::Hopper,
     .mode = Graphics,
     .line = true,
     .entry_row = 22,
     .entry_column = 17,
     .marks = kPieceAgainMarks,
     .refused = "The answer is a piece letter, A to D."},
    {.id = ScreenId::Won,
     .code = "won",
     .help = "The winner",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Graphics,
     .marks = kWonMarks},
    {.id = ScreenId::End,
     .code = "end",
     .help = "The end screen",
     .keys = kSpaceOnly,
     .shower = Shower::Pawns,
     .mode = Text,
     .marks = kEndMarks},
};

// Each element is one paragraph. Literals without a comma between them are joined, so a comma in
// the wrong place would split a paragraph.
constexpr std::string_view kHelpGoal[] = {
    "Two to four players share this screen and take turns. Each has four pieces, A to D, that go "
    "out of the start, once round the ring of 40 squares and into the home area. The first "
    "player with all four pieces home wins.",
    "At a turn, shake the dice, then type the letter of the piece to move that many squares, or "
    "P to pass. A piece that lands on another player's piece sends it back to its start. A name "
    "that begins with CPU is played by the computer.",
};

// Changes only the bytes A to Z and leaves every other code page 437 byte alone.
std::string lowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::span<const std::string_view> helpGoal() {
  return kHelpGoal;
}

// The screen's own help_keys win over the list. Otherwise each key gives its label, with its name
// in brackets if it has one: the turn's keys become "Space (shake), Esc (quit)", the count's "2,
// 3, 4".
std::string helpKeysWords(const Screen& screen) {
  if (!screen.help_keys.empty()) return std::string(screen.help_keys);
  std::string words;
  for (const ScreenKey& key : screen.keys) {
    if (!words.empty()) words += ", ";
    words += key.label;
    if (!key.name.empty()) words += " (" + lowerCased(key.name) + ")";
  }
  return words;
}

std::span<const Screen> screens() {
  return kScreens;
}

// Searches by id, as the table has an order of its own.
const Screen& screenOf(ScreenId id) {
  for (const Screen& screen : kScreens)
    if (screen.id == id) return screen;
  // Reached only for an id without a row; the first row keeps the returned reference valid.
  return kScreens[0];
}

}  // namespace pp::telling
