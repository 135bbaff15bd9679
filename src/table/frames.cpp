/*
 * Turns a console segment into a run of numbered frames that carry what changed, and writes such
 * frames into a segment at the receiving end. FrameMaker::next compares the segment with the
 * picture, head, state and tone count kept from earlier calls and then updates them, so each
 * result depends on the calls before it. FrameMaker::whole rebuilds a full picture from those kept
 * copies without reading a segment. Pictures are handled as plain byte grids, with grid and tile
 * sizes looked up by screen mode.
 */
#include "table/frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace pp::table {
namespace {

// Just below the largest signed 32-bit value, 2,147,483,647, so the cast to std::int32_t in
// newTones cannot overflow.
constexpr double kMaxToneDeltaUs = 2e9;

// The result also indexes kGrids and kTiles, so it has to match the order of those tables.
int modeOf(const Segment& segment) {
  return segment.screen.mode == ScreenMode::Graphics ? 1 : 0;
}

// The view points into the segment and copies nothing. Text cells are read as raw bytes, so the
// grid's width counts the bytes of a row.
ByteView gridOf(const Segment& segment, int mode) {
  const Grid& grid = kGrids[mode];
  const std::size_t size = static_cast<std::size_t>(grid.width) * grid.height;
  if (mode == 1) return ByteView(&segment.screen.pixels[0][0], size);
  return ByteView(reinterpret_cast<const std::uint8_t*>(&segment.screen.cells[0][0]), size);
}

std::uint8_t* gridOf(Segment& segment, int mode) {
  if (mode == 1) return &segment.screen.pixels[0][0];
  return reinterpret_cast<std::uint8_t*>(&segment.screen.cells[0][0]);
}

// x1 and y1 are exclusive. `sent` must already be as large as the grid; next sees to that by
// refilling it whenever the mode changes.
bool tileDiffers(const Bytes& sent, ByteView memory, int width, int x0, int x1, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width + x0;
    if (std::memcmp(sent.data() + at, memory.data() + at, static_cast<std::size_t>(x1 - x0)) != 0)
      return true;
  }
  return false;
}

// The runs of dirty tiles along the band of rows [top, bottom).
std::vector<std::pair<int, int>> dirtyRuns(const Bytes& sent, ByteView memory, const Grid& grid,
                                           const Grid& tile, int top, int bottom) {
  // Each run is a left edge and an exclusive right edge. With tiles 8 wide, those at 8 and 16
  // dirty and the one at 24 clean, the run is (8, 24).
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  for (int left = 0; left <= grid.width; left += tile.width) {
    const bool dirty =
        left < grid.width && tileDiffers(sent, memory, grid.width, left,
                                         std::min(grid.width, left + tile.width), top, bottom);
    if (dirty && start < 0) start = left;
    if (!dirty && start >= 0) {
      runs.emplace_back(start, std::min(grid.width, left));
      start = -1;
    }
  }
  return runs;
}

}  // namespace

std::vector<Rectangle> changedRectangles(Bytes& sent, ByteView memory, const Grid& grid,
                                         const Grid& tile) {
  std::vector<Rectangle> rectangles;
  std::map<std::pair<int, int>, std::size_t> open;  // a run -> its rectangle growing down
  for (int top = 0; top < grid.height; top += tile.height) {
    const int bottom = std::min(grid.height, top + tile.height);
    std::map<std::pair<int, int>, std::size_t> next;
    for (const auto& run : dirtyRuns(sent, memory, grid, tile, top, bottom)) {
      // Only a run with the very same edges in the band just above grows its rectangle. With 8 by
      // 8 tiles and the run (8, 24) in the bands at 0 and 8, the result is one rectangle at (8,
      // 0), 16 wide and 16 high; a run (8, 32) below it starts a new one.
      const auto growing = open.find(run);
      if (growing != open.end()) {
        Rectangle& r = rectangles[growing->second];
        r.height = static_cast<std::uint16_t>(bottom - r.y);
        next[run] = growing->second;
      } else {
        rectangles.push_back(Rectangle{static_cast<std::uint16_t>(run.first),
                                       static_cast<std::uint16_t>(top),
                                       static_cast<std::uint16_t>(run.second - run.first),
                                       static_cast<std::uint16_t>(bottom - top),
                                       {}});
        next[run] = rectangles.size() - 1;
      }
    }
    // Runs missing from this band drop out here, so a rectangle never grows across a clean gap.
    open = std::move(next);
  }
  for (Rectangle& r : rectangles) {
    r.bytes.resize(std::size_t{r.width} * r.height);
    for (int row = 0; row < r.height; ++row) {
      const std::size_t at = static_cast<std::size_t>(r.y + row) * grid.width + r.x;
      std::memcpy(r.bytes.data() + static_cast<std::size_t>(row) * r.width, memory.data() + at,
                  r.width);
      std::memcpy(sent.data() + at, memory.data() + at, r.width);
    }
  }
  return rectangles;
}

GameState stateOf(const Segment& segment) {
  GameState state;
  const auto* record = reinterpret_cast<const std::uint8_t*>(&segment.game);
  // Raw bytes of the record, so applyFrame can copy them back only where the record has the same
  // size and layout.
  state.record.assign(record, record + sizeof segment.game);
  state.program = runningProgram(segment);
  state.waiting = waitsForKeyWithNoneQueued(segment);
  return state;
}

std::vector<Tone> FrameMaker::newTones(const Segment& segment, double now_us) {
  const std::uint32_t count = segment.tones.tail.load();
  constexpr std::uint32_t capacity = decltype(segment.tones)::kCapacity;
  // A new segment (another game) counts from 0 again.
  const std::uint32_t fresh =
      !tone_count_ || count < *tone_count_ ? 0 : std::min(count - *tone_count_, capacity);
  tone_count_ = count;
  std::vector<Tone> tones;
  for (std::uint32_t n = count - fresh; n != count; ++n) {
    const ToneEvent& e = segment.tones.items[n % capacity];
    // Start times become relative to now_us: a start at 1,500,000 seen at 1,200,000 gives 300,000,
    // and a tone already begun gives a negative number.
    const double delta = std::clamp(std::round(static_cast<double>(e.start_us) - now_us),
                                    -kMaxToneDeltaUs, kMaxToneDeltaUs);
    tones.push_back(Tone{static_cast<float>(e.frequency_hz), static_cast<float>(e.duration_ticks),
                         static_cast<std::int32_t>(delta)});
  }
  return tones;
}

std::optional<Frame> FrameMaker::next(const Segment& segment, double now_us) {
  const int mode = modeOf(segment);
  const Head head{
      static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(segment.screen.cursor_row),
      static_cast<std::uint8_t>(segment.screen.cursor_column), segment.screen.foreground,
      static_cast<std::uint8_t>(segment.cursor_shown.load() ? 1 : 0)};
  std::vector<Tone> tones = newTones(segment, now_us);
  GameState state = stateOf(segment);
  const bool state_changed = !state_ || *state_ != state;
  const ByteView memory = gridOf(segment, mode);
  // After a mode change the kept bytes belong to a grid of another shape, so they are replaced
  // rather than compared.
  const bool whole = !head_ || head_->mode != mode;
  std::vector<Rectangle> rectangles;
  if (whole) {
    sent_.assign(memory.begin(), memory.end());
  } else {
    rectangles = changedRectangles(sent_, memory, kGrids[mode], kTiles[mode]);
  }
  const bool head_changed = !head_ || *head_ != head;
  head_ = head;
  if (!whole && rectangles.empty() && !head_changed && tones.empty() && !state_changed)
    return std::nullopt;
  // The number rises only when a frame is given out, so successive frames from next are numbered
  // without gaps.
  ++number_;
  Frame f = frame(whole, now_us);
  if (!whole) f.rectangles = std::move(rectangles);
  f.tones = std::move(tones);
  // frame() filled in the state of the previous call; it is dropped here, and the new one is put
  // in below if it differs.
  if (!state_changed) f.state.reset();
  state_ = std::move(state);
  if (state_changed) f.state = state_;
  return f;
}

// Gives nothing until next has run once. The frame repeats the latest number and carries the state
// but no tones, so a receiver can start from it and go on with the following frame.
std::optional<Frame> FrameMaker::whole(double now_us) const {
  if (!head_) return std::nullopt;
  return frame(true, now_us);
}

// Reads head_ unchecked, so callers must make sure it is set.
Frame FrameMaker::frame(bool whole, double now_us) const {
  Frame f;
  f.number = number_;
  f.mode = head_->mode;
  f.cursor_row = head_->cursor_row;
  f.cursor_column = head_->cursor_column;
  f.foreground = head_->foreground;
  f.cursor_shown = head_->cursor_shown;
  f.whole = whole;
  f.host_now_us = now_us;
  if (whole) {
    const Grid& grid = kGrids[f.mode];
    f.rectangles.push_back(Rectangle{0, 0, static_cast<std::uint16_t>(grid.width),
                                     static_cast<std::uint16_t>(grid.height), sent_});
  }
  f.state = state_;
  return f;
}

void applyFrame(Segment& segment, const Frame& frame) {
  const Grid& grid = kGrids[frame.mode];
  segment.screen.mode = frame.mode == 1 ? ScreenMode::Graphics : ScreenMode::Text;
  segment.screen.cursor_row = static_cast<std::int8_t>(frame.cursor_row);
  segment.screen.cursor_column = static_cast<std::int8_t>(frame.cursor_column);
  segment.screen.foreground = frame.foreground;
  segment.cursor_shown.store(frame.cursor_shown);
  std::uint8_t* memory = gridOf(segment, frame.mode);
  // A rectangle that leaves the grid, or whose byte count is not width times height, is skipped
  // whole; the others are still applied.
  for (const Rectangle& r : frame.rectangles) {
    if (r.x + r.width > grid.width || r.y + r.height > grid.height ||
        r.bytes.size() != std::size_t{r.width} * r.height)
      continue;
    for (int row = 0; row < r.height; ++row)
      std::memcpy(memory + static_cast<std::size_t>(r.y + row) * grid.width + r.x,
                  r.bytes.data() + static_cast<std::size_t>(row) * r.width, r.width);
  }
  if (frame.state && frame.state->record.size() == sizeof segment.game) {
    std::memcpy(&segment.game, frame.state->record.data(), sizeof segment.game);
    ProgramName& name = segment.chain_log[0];
    // Cleared first, so a shorter name leaves no tail of the one before.
    std::memset(name.text, 0, sizeof name.text);
    std::memcpy(name.text, frame.state->program.data(),
                std::min(frame.state->program.size(), sizeof name.text));
    segment.chain_length.store(frame.state->program.empty() ? 0 : 1);
    segment.waiting_for_key.store(frame.state->waiting ? 1 : 0);
  }
  // Reached for every frame, even one without rectangles or state, and only after all the writes
  // above.
  markPictureChanged(segment);
}

}  // namespace pp::table
