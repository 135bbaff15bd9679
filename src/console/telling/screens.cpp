// The table of the game's screens.
#include "console/telling/screens.h"

namespace pp::telling {
namespace {

constexpr ScreenKey kSpace{" ", " ", "Space", ""};
constexpr ScreenKey kEnter{"Enter", "\r", "Enter", ""};

constexpr ScreenKey letterKey(std::string_view letter, bool enter = false) {
  return {letter, letter, letter, "", enter};
}

constexpr ScreenKey kSpaceOnly[] = {kSpace};
constexpr ScreenKey kOfferKeys[] = {{"R", "R", "R", "Resume"}, {"N", "N", "N", "New game"}};
constexpr ScreenKey kTitleKeys[] = {{"S", "S", "S", "Start"}, {"I", "I", "I", "Information"}};
constexpr ScreenKey kMenuKeys[] = {{"P", "P", "P", "Play"},
                                   {"D", "D", "D", "Dice speed"},
                                   {"S", "S", "S", "Sound"},
                                   {"Escape", "\x1b", "Esc", "Quit"}};
constexpr ScreenKey kCountKeys[] = {letterKey("2", true), letterKey("3", true),
                                    letterKey("4", true)};
constexpr ScreenKey kNameKeys[] = {{"Enter", "\r", "Enter", "Done"}};
constexpr ScreenKey kSpeedKeys[] = {
    letterKey("A", true), letterKey("B", true), letterKey("C", true), letterKey("D", true),
    letterKey("E", true), letterKey("F", true), letterKey("G", true)};
constexpr ScreenKey kTurnKeys[] = {{" ", " ", "Space", "Shake"}, {"Escape", "\x1b", "Esc", "Quit"}};
constexpr ScreenKey kComputerTurnKeys[] = {{"Escape", "\x1b", "Esc", "Quit"}};
constexpr ScreenKey kPieceKeys[] = {letterKey("A"), letterKey("B"),          letterKey("C"),
                                    letterKey("D"), {"P", "P", "P", "Pass"}, kEnter};
constexpr ScreenKey kPieceAgainKeys[] = {letterKey("A"), letterKey("B"), letterKey("C"),
                                         letterKey("D"), kEnter};
constexpr std::span<const ScreenKey> kNoKeys{};

constexpr ScreenMark kOfferMarks[] = {{23, 21, "(R = RESUME GAME"}};
constexpr ScreenMark kUnreadableMarks[] = {{6, 31, "S A V E D   G A M E"}};
constexpr ScreenMark kTitleStartMarks[] = {{24, 22, "(S = START NOW"}};
constexpr ScreenMark kTitleMarks[] = {{8, 32, "  P R E S E N T S  "}};
constexpr ScreenMark kEndMarks[] = {{7, 32, "   T H E   E N D   "}};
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
constexpr ScreenMark kPieceMarks[] = {{22, 4, " A - D or P"}};
constexpr ScreenMark kPieceAgainMarks[] = {{22, 4, "  ENTER A-D:"}};
constexpr ScreenMark kWonMarks[] = {{14, 3, " CONGRATULATIONS "}};

using enum ScreenMode;
constexpr Screen kScreens[] = {
    {ScreenId::Offer,
     "offer",
     "A game left unfinished",
     "",
     kOfferKeys,
     {},
     Shower::Console,
     Text,
     false,
     false,
     0,
     0,
     kOfferMarks,
     ""},
    {ScreenId::Unreadable,
     "unreadable",
     "A kept game that cannot be read",
     "",
     kSpaceOnly,
     {},
     Shower::Console,
     Text,
     false,
     false,
     0,
     0,
     kUnreadableMarks,
     ""},
    {ScreenId::Title,
     "title",
     "The title",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Text,
     false,
     false,
     0,
     0,
     kTitleMarks,
     ""},
    {ScreenId::TitleStart,
     "title-start",
     "The title, once shown",
     "",
     kTitleKeys,
     {},
     Shower::Pawns,
     Text,
     false,
     false,
     0,
     0,
     kTitleStartMarks,
     ""},
    {ScreenId::Sharing,
     "sharing",
     "The page on sharing the game",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Text,
     false,
     false,
     0,
     0,
     kSharingMarks,
     ""},
    {ScreenId::Information,
     "information",
     "The information page",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Text,
     false,
     false,
     0,
     0,
     kInformationMarks,
     ""},
    {ScreenId::Menu,
     "menu",
     "The main menu",
     "",
     kMenuKeys,
     {},
     Shower::Pawns,
     Graphics,
     false,
     false,
     0,
     0,
     kMenuMarks,
     ""},
    {ScreenId::Speed,
     "speed",
     "The dice speed, A fastest to G slowest",
     "",
     kSpeedKeys,
     {},
     Shower::Pawns,
     Graphics,
     true,
     false,
     22,
     17,
     kSpeedMarks,
     "The speed is a letter from A to G."},
    {ScreenId::Sound,
     "sound",
     "Sound on or off",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Graphics,
     false,
     false,
     0,
     0,
     kSoundMarks,
     ""},
    {ScreenId::Count,
     "count",
     "How many players",
     "",
     kCountKeys,
     {},
     Shower::Pawns,
     Graphics,
     true,
     false,
     22,
     13,
     kCountMarks,
     "The number of players is 2, 3 or 4."},
    {ScreenId::Name,
     "name",
     "Each player's name",
     "type the name, then Enter",
     kNameKeys,
     {},
     Shower::Pawns,
     Graphics,
     true,
     true,
     20,
     10,
     kNameMarks,
     "A name has 1 to 9 letters."},
    {ScreenId::Turn, "turn", "A turn: shake the dice", "", kTurnKeys, kComputerTurnKeys,
     Shower::Pawns, Graphics, false, false, 0, 0, kTurnMarks, ""},
    {ScreenId::NoMove,
     "no-move",
     "No piece can move",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Graphics,
     false,
     false,
     0,
     0,
     kNoMoveMarks,
     ""},
    {ScreenId::Piece, "piece", "Choose the piece to move, or P to pass", "", kPieceKeys, kNoKeys,
     Shower::Pawns, Graphics, true, false, 22, 17, kPieceMarks,
     "The answer is a piece letter, A to D, or P to pass."},
    {ScreenId::Refusal,
     "refusal",
     "A move that is not allowed",
     "",
     kSpaceOnly,
     {},
     Shower::Hopper,
     Graphics,
     false,
     false,
     0,
     0,
     kRefusalMarks,
     ""},
    {ScreenId::PieceAgain, "piece-again", "Choose another piece", "", kPieceAgainKeys, kNoKeys,
     Shower::Hopper, Graphics, true, false, 22, 17, kPieceAgainMarks,
     "The answer is a piece letter, A to D."},
    {ScreenId::Won,
     "won",
     "The winner",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Graphics,
     false,
     false,
     0,
     0,
     kWonMarks,
     ""},
    {ScreenId::End,
     "end",
     "The end screen",
     "",
     kSpaceOnly,
     {},
     Shower::Pawns,
     Text,
     false,
     false,
     0,
     0,
     kEndMarks,
     ""},
};

constexpr std::string_view kHelpGoal[] = {
    "Two to four players share this screen and take turns. Each has four pieces, A to D, that go "
    "out of the start, once round the ring of 40 squares and into the home area. The first "
    "player with all four pieces home wins.",
    "At a turn, shake the dice, then type the letter of the piece to move that many squares, or "
    "P to pass. A piece that lands on another player's piece sends it back to its start. A name "
    "that begins with CPU is played by the computer.",
};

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

const Screen& screenOf(ScreenId id) {
  for (const Screen& screen : kScreens)
    if (screen.id == id) return screen;
  return kScreens[0];
}

}  // namespace pp::telling
