// The screen's changes: a guest's segment that takes the host's frames in
// their order has the host's screen, whatever was drawn, in either mode.
#include "table/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace pp::table {
namespace {

std::unique_ptr<Segment> segment() {
  return std::make_unique<Segment>();
}

// Pixels and text cells are both compared whatever the mode, so a change lost in the one not being
// shown fails as well.
bool sameScreens(const Segment& a, const Segment& b) {
  return a.screen.mode == b.screen.mode && a.screen.cursor_row == b.screen.cursor_row &&
         a.screen.cursor_column == b.screen.cursor_column &&
         a.screen.foreground == b.screen.foreground &&
         a.cursor_shown.load() == b.cursor_shown.load() &&
         std::memcmp(a.screen.pixels, b.screen.pixels, sizeof a.screen.pixels) == 0 &&
         std::memcmp(a.screen.cells, b.screen.cells, sizeof a.screen.cells) == 0;
}

// Each frame read back from its bytes, as the wire carries it.
void send(FrameMaker& maker, Segment& host, Segment& guest) {
  // The host's time grows by 1000 with the maker's number, so later frames carry later times.
  const auto frame = maker.next(host, 1000.0 * maker.number());
  // With no frame the guest stays as it was, and the caller's comparison then shows whether a
  // change was missed.
  if (!frame) return;
  const auto read = readBody(Kind::Frame, writeBody(*frame));
  ASSERT_TRUE(read);
  applyFrame(guest, std::get<Frame>(*read));
}

TEST(TableFrames, AGuestTakingTheFramesHasTheHostsScreen) {
  auto host = segment();
  auto guest = segment();
  FrameMaker maker;
  send(maker, *host, *guest);
  EXPECT_TRUE(sameScreens(*host, *guest)) << "the first frame is whole";
  host->screen.cells[3][7].character = 'A';
  host->screen.cells[24][79].foreground = 14;
  host->screen.cursor_row = 12;
  send(maker, *host, *guest);
  EXPECT_TRUE(sameScreens(*host, *guest)) << "text cells";
  host->screen.mode = ScreenMode::Graphics;
  host->screen.pixels[199][639] = 5;
  send(maker, *host, *guest);
  EXPECT_TRUE(sameScreens(*host, *guest)) << "a change of mode";
  // Eighteen pixels, from x = 0 to x = 629, a row apart from each other by 37 and wrapping at 200,
  // so that the changes lie scattered: x = 222 falls in row 22.
  for (int x = 0; x < 640; x += 37) host->screen.pixels[x % 200][x] = 9;
  host->screen.pixels[100][0] = 1;
  send(maker, *host, *guest);
  EXPECT_TRUE(sameScreens(*host, *guest)) << "pixels";
  // Four sends made one frame each. The call after them finds the screen as last sent and gives no
  // frame.
  EXPECT_EQ(maker.number(), 4u);
  EXPECT_FALSE(maker.next(*host, 9000)) << "nothing changed";
}

TEST(TableFrames, TheRectanglesHoldNoMoreThanTheDirtyTiles) {
  Bytes sent(640 * 200, 0);
  Bytes memory = sent;
  for (auto [x, y] : {std::pair{10, 100}, {11, 101}, {400, 95}, {639, 199}, {0, 0}})
    memory[y * 640 + x] ^= 8;
  // The points (10, 100) and (11, 101) share one tile of 32 by 8 and the other three have one
  // each. That makes four tiles, at one byte a pixel no more than 1024 bytes.
  const auto rectangles = changedRectangles(sent, memory, kGrids[1], kTiles[1]);
  // The call also brings the sent copy up to the memory, so a second comparison would start from
  // what has gone out.
  EXPECT_EQ(sent, memory);
  std::size_t bytes = 0;
  for (const Rectangle& r : rectangles) bytes += r.bytes.size();
  EXPECT_LE(bytes, 4u * 32 * 8) << rectangles.size() << " rectangles";
}

TEST(TableFrames, TheTonesAndTheGameStateGoWithTheFrameTheyChangedIn) {
  auto host = segment();
  FrameMaker maker;
  // The first frame is taken before anything is changed, so the next one holds only the tone and
  // the state set below.
  ASSERT_TRUE(maker.next(*host, 0));
  host->tones.push(ToneEvent{440, 2, 5000});
  host->game.playerCount = 3;
  const auto frame = maker.next(*host, 1000);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->tones.size(), 1u);
  // A tone's start goes out relative to its frame's time: 5000 less 1000 is 4000.
  EXPECT_EQ(frame->tones[0], (Tone{440, 2, 4000}));
  ASSERT_TRUE(frame->state);
  auto guest = segment();
  applyFrame(*guest, *frame);
  EXPECT_EQ(guest->game.playerCount, 3);
  host->screen.cells[0][0].character = 'x';
  const auto later = maker.next(*host, 2000);
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->tones.empty());
  EXPECT_FALSE(later->state) << "the state did not change";
  EXPECT_TRUE(maker.whole(3000)->state) << "a whole picture has it";
}

}  // namespace
}  // namespace pp::table
