// The window's options: accepted, refused, help and the window's size.
#include "window/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_home.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

// Puts the program's name first, since parseHostOptions takes a count and an array in the manner
// of main. The vector comes by value, so the insertion leaves a caller's list as it was: the table
// below still finds the option itself at arguments[0].
ParsedOptions parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "pawns");
  return parseHostOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(HostOptions, AcceptedOptions) {
  const ParsedOptions none = parse({});
  EXPECT_EQ(none.action, ParsedOptions::Action::Run);
  EXPECT_EQ(none.options.volume_percent, 25);
  EXPECT_FALSE(none.options.muted);
  EXPECT_FALSE(none.options.speak);  // the voice only when asked for
  EXPECT_EQ(none.options.seed, 0);   // dice from the clocks

  // Both spellings of a value are covered, "--scale=3" in one argument and "--volume" "0" in two.
  // Volume 0 is the lowest accepted and must not be taken for a missing value.
  const ParsedOptions all = parse(
      {"--scale=3", "--volume", "0", "--mute", "--fullscreen", "--integer-scaling", "--speak"});
  EXPECT_EQ(all.action, ParsedOptions::Action::Run);
  EXPECT_EQ(all.options.window_scale, 3);
  EXPECT_EQ(all.options.volume_percent, 0);
  EXPECT_TRUE(all.options.muted);
  EXPECT_TRUE(all.options.fullscreen);
  EXPECT_TRUE(all.options.integer_scaling);
  EXPECT_TRUE(all.options.speak);

  // A test's fixed seed, which players are not offered.
  EXPECT_EQ(parse({"--seed=12"}).options.seed, 12);
  // 0 already stands for dice from the clocks, so it is refused as a fixed seed.
  EXPECT_EQ(parse({"--seed=0"}).exit_status, 2);
  EXPECT_EQ(parse({"--help"}).output.find("--seed"), std::string::npos);
}

TEST(HostOptions, WrongOptionsExitWithStatusTwo) {
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  };
  // The messages are parts to be found, not whole texts. The line end after "0 to 100" in the last
  // case matters: with no value given, no "not '...'" may follow.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--scales=2"}, "unknown option '--scales=2'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--volume=101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      {{"--scale=0"}, "--scale takes a whole number from 1 to 8"},
      {{"--scale=2x"}, "not '2x'"},
      {{"--volume"}, "--volume takes a whole number from 0 to 100\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const ParsedOptions parsed = parse(arguments);
    EXPECT_EQ(parsed.action, ParsedOptions::Action::Exit) << arguments[0];
    EXPECT_EQ(parsed.exit_status, 2) << arguments[0];
    EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.output, "");
  }
}

TEST(HostOptions, HelpAndVersionAnswerAndExit) {
  for (const char* option : {"--help", "-h", "--version"}) {
    // The help option stands between a good and a wrong one: its answer wins with status 0, and
    // the "--bogus" after it is not reported.
    const ParsedOptions parsed = parse({"--mute", option, "--bogus"});
    EXPECT_EQ(parsed.action, ParsedOptions::Action::Exit) << option;
    EXPECT_EQ(parsed.exit_status, 0) << option;
    EXPECT_NE(parsed.output.find("pawns"), std::string::npos) << option;
    EXPECT_EQ(parsed.error, "");
  }
  // Where the settings are is not obvious; the help says.
  EXPECT_NE(parse({"--help"}).output.find("$XDG_CONFIG_HOME/pawns-parade/SPEED.DAT"),
            std::string::npos);
}

// The help names the very SPEED.DAT a start from the current folder uses.
TEST(HostOptions, HelpNamesTheSpeedFileOfThisStart) {
  ScratchHome home;
  TempFolder start;
  // The current folder belongs to the whole process, so it is put back at the end, before the
  // temporary folder goes away. The checks in between are EXPECT, as a failed ASSERT would return
  // without putting it back.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(start.str());
  const std::string config_file = home.file(".config/pawns-parade/SPEED.DAT");
  const std::string fresh = parse({"--help"}).output;
  EXPECT_NE(fresh.find("uses\n  " + config_file + "\n  (not there yet: the first start makes it)"),
            std::string::npos)
      << fresh;
  std::filesystem::create_directories(home.file(".config/pawns-parade"));
  // The unnamed stream closes at the end of the statement, so the file is complete before the help
  // looks for it.
  std::ofstream(config_file) << "400,600\r\n";
  const std::string kept = parse({"--help"}).output;
  // The empty line right after the path shows that the "not there yet" remark is gone.
  EXPECT_NE(kept.find("uses\n  " + config_file + "\n\n"), std::string::npos) << kept;
  // Both files exist from here on, and the one in the current folder is the one named.
  std::ofstream(start.file("SPEED.DAT")) << "400,600\r\n";
  const std::string here = parse({"--help"}).output;
  EXPECT_NE(here.find("uses (this folder's)\n  " + start.file("SPEED.DAT") + "\n"),
            std::string::npos)
      << here;
  std::filesystem::current_path(before);
}

TEST(HostOptions, WindowNeverLargerThanTheScreen) {
  struct Case {
    const char* name;
    int scale;
    std::optional<Size> usable;
    Size window;
    const char* note;  // part of the note, or "" for none
  };
  // Scale 1 is 640 x 480, and 0 means no scale was asked for. The sizes agree with 64 lines kept
  // free for the title bar: twice needs 960 + 64 = 1024 lines, so 1024 is enough and 1000 is not.
  // Where not even once fits, the height left sets the width: 480 - 64 = 416 lines, and 416 * 4 /
  // 3 gives 554, rounded down.
  const Case cases[] = {
      {"default, room for twice", 0, Size{1920, 1080}, {1280, 960}, ""},
      {"default, no room for twice", 0, Size{1280, 1000}, {640, 480}, ""},
      {"asked, fits", 3, Size{1920, 1600}, {1920, 1440}, ""},
      {"asked, fits exactly with a title bar", 2, Size{1280, 1024}, {1280, 960}, ""},
      {"asked, too large: the largest that fits",
       4,
       Size{1920, 1080},
       {1280, 960},
       "--scale=4 (2560 x 1920) does not fit the screen's 1920 x 1080; the window is 1280 x 960, "
       "--scale=2\n"},
      {"asked, even once too large: the largest 4:3",
       2,
       Size{800, 544},
       {640, 480},
       "the window is 640 x 480, --scale=1"},
      {"default on a tiny screen: the largest 4:3, silently", 0, Size{600, 464}, {533, 400}, ""},
      {"default on an 800 x 480 screen: room for the title bar", 0, Size{800, 480}, {554, 416}, ""},
      {"asked on a tiny screen", 1, Size{600, 464}, {533, 400}, "the window is 533 x 400\n"},
      {"screen unknown: as asked", 5, std::nullopt, {3200, 2400}, ""},
      {"screen unknown, default", 0, std::nullopt, {640, 480}, ""},
  };
  for (const auto& [name, scale, usable, window, note] : cases) {
    const WindowSize chosen = chooseWindowSize(scale, usable);
    EXPECT_EQ(chosen.size, window) << name;
    // An empty part would be found in any note, so the cases without one compare for equality.
    if (*note == '\0')
      EXPECT_EQ(chosen.note, "") << name;
    else
      EXPECT_NE(chosen.note.find(note), std::string::npos) << name << ": " << chosen.note;
  }
}

}  // namespace
}  // namespace pp
