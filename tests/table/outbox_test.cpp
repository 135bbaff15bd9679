// What one batch may hold: a whole picture alone always, at most 64 frames,
// one ack a guest (its latest key).
#include "table/outbox.h"

#include <gtest/gtest.h>

namespace pp::table {
namespace {

Frame frame(std::uint32_t number, std::size_t bytes = 8) {
  Frame f;
  f.number = number;
  f.rectangles.push_back(Rectangle{0, 0, 1, 1, Bytes(bytes)});
  return f;
}

TEST(TableOutbox, HoldsABatchUpToItsLimits) {
  Outbox box;
  EXPECT_TRUE(box.empty());
  ASSERT_TRUE(box.fits(frame(1, 128000))) << "a first frame fits, however large";
  box.add(frame(1, 128000));
  EXPECT_FALSE(box.fits(frame(2))) << "nothing beside a whole picture";
  const Frames body = box.take(true);
  EXPECT_EQ(body.frames.size(), 1u);
  EXPECT_TRUE(body.catch_up);
  EXPECT_TRUE(box.empty()) << "taken whole";
  for (std::uint32_t n = 1; n <= 64; ++n) box.add(frame(n));
  EXPECT_FALSE(box.fits(frame(65))) << "at most 64 frames";
  box.take(false);
  box.ack(2, 7);
  box.ack(2, 9);
  EXPECT_FALSE(box.empty());
  EXPECT_EQ(box.take(false).acks, (std::vector<Ack>{{2, 9}})) << "one ack a guest, its latest key";
}

}  // namespace
}  // namespace pp::table
