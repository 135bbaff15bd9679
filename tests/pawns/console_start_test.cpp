// How pawns finds its console when it starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace pp {
namespace {

// Started by its console host but unable to open the console, pawns stops
// instead of starting another host, which would start another pawns.
TEST(ConsoleStart, APawnsItsHostStartedWithNoUsableConsoleStartsNoOtherHost) {
  TempFolder folder;
  const std::string report = folder.file("report");
  const std::string command = "sh -c 'PAWNS_CONSOLE_HOST=$$ PAWNS_CONSOLE_FD=999 " +
                              std::string(PP_BUILD_DIR) + "/bin/pawns; exit $?' 2>" + report;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "pawns: the console handed on by the window cannot be opened\n");
}

}  // namespace
}  // namespace pp
