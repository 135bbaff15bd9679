// An error report on the text screen: broken between words, never inside one.
#include "runtime/report_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pp {
namespace {

// Feeds reports and row widths from a table to reportRows and compares the rows it returns, each
// case labelled for the failure message.
TEST(ReportRows, BreaksBetweenWordsAndKeepsTheReportsOwnLines) {
  struct Case {
    const char* what;
    std::string report;
    std::size_t width;
    std::vector<std::string> rows;
  };
  // Blanks at a break are dropped, slashes are kept. A blank wins over a later slash: "see /home/"
  // would fit in 12, yet the row ends after "see".
  const Case cases[] = {
      {"short lines as they are", "one two\nthree", 10, {"one two", "three"}},
      {"a break at the last blank that fits", "aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
      {"a word that just fits", "aaaa bbbbb cc", 10, {"aaaa bbbbb", "cc"}},
      {"a path after a slash", "see /home/someone/x", 12, {"see", "/home/", "someone/x"}},
      {"a word longer than a row, cut", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"an empty line kept", "a\n\nb", 5, {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(reportRows(c.report, c.width), c.rows) << c.what;
}

}  // namespace
}  // namespace pp
