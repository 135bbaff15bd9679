/*
 * Checks how the host program's command line turns into options. Each test goes through parse(),
 * which builds an argument list and hands it to parseHostOptions(). The result is either to run
 * with the options read, or to exit with a status and a text: status 2 with the message in error
 * for wrong input, status 0 with the text in output for help and version.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/host_options.h"

namespace pp {
namespace {

ParsedOptions parse(std::vector<const char*> arguments) {
  // The parser expects a program name in first place, as main() gets it.
  arguments.insert(arguments.begin(), "pawns");
  return parseHostOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(HostOptions, AcceptedOptions) {
  const ParsedOptions none = parse({});
  EXPECT_EQ(none.action, ParsedOptions::Action::Run);
  EXPECT_EQ(none.options.volume_percent, 25);
  EXPECT_FALSE(none.options.muted);

  // Covers both spellings of a value, after an equals sign and as the next argument.
  const ParsedOptions all =
      parse({"--scale=3", "--volume", "0", "--mute", "--fullscreen", "--integer-scaling"});
  EXPECT_EQ(all.action, ParsedOptions::Action::Run);
  EXPECT_EQ(all.options.window_scale, 3);
  EXPECT_EQ(all.options.volume_percent, 0);
  EXPECT_TRUE(all.options.muted);
  EXPECT_TRUE(all.options.fullscreen);
  EXPECT_TRUE(all.options.integer_scaling);
}

TEST(HostOptions, WrongOptionsExitWithStatusTwo) {
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  };
  // Messages are matched in part. "--scales=2" must not pass for "--scale", and the newline after
  // "100" shows that a missing value adds no "not '...'" part.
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
    // The wrong option behind it is not reported: parsing stops at the first option that answers.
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

}  // namespace
}  // namespace pp
