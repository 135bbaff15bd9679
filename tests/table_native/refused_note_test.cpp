// What a window says of the messages its table refused when it leaves.
#include <gtest/gtest.h>

#include <string>

#include "table_native/channel.h"

namespace pp::table_native {
namespace {

TEST(RefusedNote, NamesWhatFailedTheChecksAndNothingElse) {
  struct Case {
    Dropped dropped;
    const char* note;
  };
  const Case cases[] = {
      {{}, ""},
      {{.unseated = 4, .stale = 9}, ""},
      {{.replayed = 1}, "1 message failed the table's checks and was dropped (1 replayed)"},
      {{.malformed = 2, .unauthentic = 1, .stale = 3},
       "3 messages failed the table's checks and were dropped (2 malformed, 1 unauthentic)"},
  };
  for (const auto& [dropped, note] : cases) EXPECT_EQ(refusedNote(dropped), note);
}

}  // namespace
}  // namespace pp::table_native
