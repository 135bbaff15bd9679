// Reading the window's command-line options.
#include "window/options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "pawns/speed_file_place.h"
#include "table_native/relay_servers.h"
#include "table_native/table_link.h"
#include "window/window_keys.h"

namespace pp {
namespace {

// Turns the command line into either filled options or an exit with text to show, and separately
// picks a window size that fits the screen. Parsing goes left to right: each argument is tried as
// help or version, then as a flag, a number option and a table option, and the first bad value
// ends it. Handlers that take their value from the next argument move the shared index k on, so
// that value is not read as an option. The help is kept in three pieces because the window's keys
// and the speed file in use are put between them while it is built.
constexpr const char* kHelp =
    "Usage: pawns [OPTION]...\n"
    "PAWNS-PARADE: a race board game for two to four players on one keyboard.\n"
    "\n"
    "Options:\n"
    "  --scale=N          window of N x 640 x 480 pixels, 1 to 8\n"
    "                     (default: 2 when the screen has room, else 1;\n"
    "                     never larger than the screen: the largest that fits;\n"
    "                     a screen with no room for 640 x 480 gets a smaller 4:3\n"
    "                     window, e.g. 554 x 416, leaving room for the title bar)\n"
    "  --fullscreen       start in full screen\n"
    "  --integer-scaling  show the 4:3 picture at whole multiples of 640 x 480 only,\n"
    "                     with black bars around (by default it fills the window)\n"
    "  --volume=N         speaker volume, 0 to 100 (default 25)\n"
    "  --mute             start with the speaker muted\n"
    "  --speak            say each screen and each turn aloud through\n"
    "                     speech-dispatcher, as a screen reader does on the page\n"
    "  --host             host an online table: its link (for a browser or another\n"
    "                     window) is shown with its QR code, printed and copied\n"
    "  --join=LINK        join the online table of LINK, the link its host shows\n"
    "                     (index.html#table=...), as a guest of that table\n"
    "  --relay=URL,...    the relay's NATS port: nats://HOST:PORT, or tls://HOST:PORT\n"
    "                     for one behind TLS (default: port 4216 of the link's site,\n"
    "                     tls:// for an https site)\n"
    "  --site=URL         the page guests open the host's link with\n"
    "                     (default: http://127.0.0.1:8015/, as scripts/web serves it)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys of the window (not passed to the game):\n";

// After the window's keys.
constexpr const char* kHelpSpeedFile =
    "\n"
    "The dice-shake speed is kept in SPEED.DAT: the one in the folder the game is\n"
    "started from when there is one (an old game folder keeps its speed), else\n"
    "$XDG_CONFIG_HOME/pawns-parade/SPEED.DAT (by default\n"
    "~/.config/pawns-parade/SPEED.DAT), created with the middle speed.\n";

// After the file this start would use.
constexpr const char* kHelpAfterSpeedFile =
    "\n"
    "An unfinished game (a closed window, a crash) is kept after every move in\n"
    "$XDG_STATE_HOME/pawns-parade/game.snapshot (by default in\n"
    "~/.local/state/pawns-parade/) and offered at the next start: R resumes it,\n"
    "N starts a new game and throws it away, as deleting that file does.\n";

// Both bounds are inclusive. The whole text must be digits, with at most a leading minus: "50"
// passes, while "50%", "+50", " 50", an empty text and a number too big for int all give nullopt.
std::optional<int> parseNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || rest != text.data() + text.size() || text.empty()) return {};
  if (value < lowest || value > highest) return {};
  return value;
}

// Exit status 2 marks a usage error; the message gets the program's name in front and the hint at
// --help behind, so callers pass only the bare reason without a newline.
ParsedOptions failed(const std::string& message) {
  ParsedOptions parsed;
  parsed.action = ParsedOptions::Action::Exit;
  parsed.exit_status = 2;
  parsed.error = "pawns: " + message + "\nTry 'pawns --help' for the options.\n";
  return parsed;
}

ParsedOptions answered(std::string text) {
  ParsedOptions parsed;
  parsed.action = ParsedOptions::Action::Exit;
  parsed.output = std::move(text);
  return parsed;
}

// The bounds serve both the check and the wording of the refusal, so a new row needs no other code
// in the parser. The member pointer says which option receives the number.
struct NumberOption {
  std::string_view name;
  int lowest;
  int highest;
  int HostOptions::*field;
};

constexpr NumberOption kNumberOptions[] = {
    {"--scale", 1, kMaxWindowScale, &HostOptions::window_scale},
    {"--volume", 0, 100, &HostOptions::volume_percent},
    // Only for tests, so not in the help: every game of one seed and keys the same.
    {"--seed", 1, std::numeric_limits<int>::max(), &HostOptions::seed},
};

struct FlagOption {
  std::string_view name;
  bool HostOptions::*field;
};

constexpr FlagOption kFlagOptions[] = {
    {"--fullscreen", &HostOptions::fullscreen},
    {"--integer-scaling", &HostOptions::integer_scaling},
    {"--mute", &HostOptions::muted},
    {"--speak", &HostOptions::speak},
};

// "--name=VALUE" or "--name VALUE": the value, or nullopt when `argument` is
// another option.
std::optional<std::string_view> valueOf(std::string_view name, std::string_view argument, int argc,
                                        const char* const* argv, int& k) {
  // A name that is the last argument gives an empty value, not nullopt: the option is still
  // recognised, and its own check judges the empty text.
  if (argument == name) return k + 1 < argc ? std::string_view(argv[++k]) : std::string_view();
  // The equals sign must follow the name directly, so "--sites=x" is not taken for "--site".
  if (argument.starts_with(name) && argument.substr(name.size()).starts_with('='))
    return argument.substr(name.size() + 1);
  return std::nullopt;
}

// The table's options; false for another option. A refused value leaves
// its reason in `why` (never the link itself: it holds the table's key).
bool takeTableOption(std::string_view argument, int argc, const char* const* argv, int& k,
                     TableOptions& table, std::string* why) {
  // True means only that the option was recognised, not that its value was good. A refused link or
  // site is still stored, which does no harm because the caller gives up as soon as why is filled.
  if (argument == "--host") {
    table.host = true;
    return true;
  }
  if (const auto link = valueOf("--join", argument, argc, argv, k)) {
    std::string reason;
    if (!table_native::parseJoinLink(*link, &reason)) *why = "--join: " + reason;
    table.join_link = std::string(*link);
    return true;
  }
  if (const auto relay = valueOf("--relay", argument, argc, argv, k)) {
    if (const auto servers = table_native::parseRelayServers(*relay, why))
      table.relay_servers = *servers;
    return true;
  }
  if (const auto site = valueOf("--site", argument, argc, argv, k)) {
    if (!site->starts_with("http://") && !site->starts_with("https://"))
      *why = "--site takes the page's http:// or https:// address";
    table.site = std::string(*site);
    return true;
  }
  return false;
}

// The allowance is added to the height alone; an exact fit counts as fitting.
bool fits(Size window, Size usable) {
  return window.width <= usable.width && window.height + kDecorationAllowance <= usable.height;
}

Size times(int scale) {
  return {scale * kScaleUnit.width, scale * kScaleUnit.height};
}

std::string sizeText(Size size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

}  // namespace

// A scale of 0 means none was asked for: 2 is tried first, or 1 is taken when the usable area is
// unknown. Without that area an asked scale is used unchecked.
WindowSize chooseWindowSize(int scale, std::optional<Size> usable) {
  const int asked = scale > 0 ? scale : 2;
  if (!usable) return {times(scale > 0 ? scale : 1), ""};
  // Steps down to the largest multiple that fits. With a 640 x 480 unit and 1920 x 1080 usable,
  // scale 3 fails on its 1440 rows and scale 2 is tried with 960 plus the allowance. Reaching 0
  // means not even one unit fits.
  int largest = asked;
  while (largest > 0 && !fits(times(largest), *usable)) --largest;
  Size size = times(largest);
  if (largest == 0) {
    // The allowance comes off before the picture is fitted, so the title bar keeps its room. Half
    // a unit is the floor for each side, even on a screen smaller than that.
    const Rect room = letterbox({usable->width, usable->height - kDecorationAllowance});
    size = {std::max(room.width, kScaleUnit.width / 2),
            std::max(room.height, kScaleUnit.height / 2)};
  }
  // Only a scale the player asked for is worth a word.
  if (scale == 0 || largest == scale) return {size, ""};
  // The closing hint names a scale that would have fitted, such as ", --scale=2" after asking for
  // 3; at 0 there is none to name.
  const std::string note = "pawns: --scale=" + std::to_string(scale) + " (" +
                           sizeText(times(scale)) + ") does not fit the screen's " +
                           sizeText(*usable) + "; the window is " + sizeText(size) +
                           (largest > 0 ? ", --scale=" + std::to_string(largest) : "") + "\n";
  return {size, note};
}

// A repeated option overrides the earlier one. Help and version answer at once, but a bad value
// before them is reported instead.
ParsedOptions parseHostOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    if (argument == "--help" || argument == "-h")
      return answered(kHelp + windowKeysHelp() + kHelpSpeedFile + speedFileInUseText() +
                      kHelpAfterSpeedFile);
    // PP_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
    if (argument == "--version") return answered("pawns (PAWNS-PARADE) " PP_VERSION "\n");
    bool known = false;
    // Flags match exactly, so "--mute=1" is not a flag and ends as an unknown option.
    for (const FlagOption& flag : kFlagOptions) {
      if (argument != flag.name) continue;
      parsed.options.*flag.field = true;
      known = true;
    }
    for (const NumberOption& number : kNumberOptions) {
      if (!argument.starts_with(number.name)) continue;
      // What follows the name decides the form: "--scale=3" leaves "=3", a bare "--scale" takes
      // the next argument, and "--scaled" is passed over. A bare name at the end leaves the value
      // empty, which parseNumber refuses.
      std::string_view rest = argument.substr(number.name.size());
      std::string_view value;
      if (rest.empty() && k + 1 < argc)
        value = argv[++k];
      else if (rest.starts_with('='))
        value = rest.substr(1);
      else if (!rest.empty())
        continue;  // a longer option name
      const std::optional<int> n = parseNumber(value, number.lowest, number.highest);
      if (!n) {
        const std::string wanted = std::string(number.name) + " takes a whole number from " +
                                   std::to_string(number.lowest) + " to " +
                                   std::to_string(number.highest);
        // With no value given there is nothing to quote; "--volume=" still gets the longer
        // message, with empty quotes.
        if (rest.empty() && value.empty()) return failed(wanted);
        return failed(wanted + ", not '" + std::string(value) + "'");
      }
      parsed.options.*number.field = *n;
      known = true;
    }
    // Tried only for arguments the tables above did not claim, since it may move k on.
    if (!known) {
      std::string why;
      known = takeTableOption(argument, argc, argv, k, parsed.options.table, &why);
      if (!why.empty()) return failed(why);
    }
    if (!known) {
      if (argument.starts_with('-'))
        return failed("unknown option '" + std::string(argument) + "'");
      return failed("unexpected argument '" + std::string(argument) + "'");
    }
  }
  // Checked after the loop so that the order of the two options does not matter.
  if (parsed.options.table.host && !parsed.options.table.join_link.empty())
    return failed("--host and --join do not go together: a window hosts a table or joins one");
  return parsed;
}

}  // namespace pp
