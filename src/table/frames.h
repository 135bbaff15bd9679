// The host's screen as the guests get it: the rectangles of the screen's
// memory (graphics pixels or text cells) that changed since the last frame,
// the tones played meanwhile and the game's state when it changed; a whole
// picture for a device that asks. A guest writes the frames into its own
// segment, so its renderer draws the host's pixels.
//   FrameMaker maker;                          // on the host, one a table
//   if (auto f = maker.next(segment, now_us)) send it (in a Frames batch)
//   if (auto f = maker.whole(now_us)) send it to a device that joined or asked
//   applyFrame(guestSegment, frame);           // on a guest, in their order
#pragma once

#include <optional>

#include "runtime/segment.h"
#include "table/wire.h"

namespace pp::table {

// Tiles of the diff: 32 bytes by 1 row of text cells (8 cells), 32 by 8
// pixels in graphics.
constexpr Grid kTiles[2] = {{32, 1}, {32, 8}};

class FrameMaker {
 public:
  // The frame since the last one (numbered one after it), or nothing when
  // nothing changed; `now_us` on the segment's clock, as its tones' starts.
  std::optional<Frame> next(const Segment& segment, double now_us);
  // The whole picture as the last frame left it, under that frame's number;
  // nothing before the first frame.
  std::optional<Frame> whole(double now_us) const;
  std::uint32_t number() const { return number_; }

 private:
  struct Head {
    std::uint8_t mode, cursor_row, cursor_column, foreground, cursor_shown;
    bool operator==(const Head&) const = default;
  };
  std::vector<Tone> newTones(const Segment& segment, double now_us);
  Frame frame(bool whole, double now_us) const;

  std::uint32_t number_ = 0;
  std::optional<Head> head_;
  Bytes sent_;  // the grid as the guests have it
  std::optional<std::uint32_t> tone_count_;
  std::optional<GameState> state_;
};

// Dirty tiles, joined into runs along each band of tiles and the runs into
// rectangles down the bands; `sent` takes the new bytes.
std::vector<Rectangle> changedRectangles(Bytes& sent, ByteView memory, const Grid& grid,
                                         const Grid& tile);

// The record, the running program and whether it waits for a key.
GameState stateOf(const Segment& segment);

// A guest's segment takes the frame: its screen's memory, cursor and colour,
// and the game's state when the frame has it. The tones are the caller's to
// play, at their own times.
void applyFrame(Segment& segment, const Frame& frame);

}  // namespace pp::table
