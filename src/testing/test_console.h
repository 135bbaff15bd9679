// The test console: a second console backend with no window and no audio.
// It creates a fresh segment in virtual time, runs the real programs against
// it with queued keys, and reads back what a player would see and hear.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/snapshot.h"
#include "runtime/segment.h"

namespace pp {

class SnapshotKeeper;

class TestConsole {
 public:
  // A zeroed segment (the record all zero, as on a first start) in virtual
  // time; every reseedFromClock draws from `seed`.
  explicit TestConsole(std::uint64_t seed = 1);
  ~TestConsole();
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  Segment& segment() { return *segment_; }
  const Segment& segment() const { return *segment_; }
  GameRecord& record() { return segment_->game; }

  // Starts a program of the build by its hand-over name ("PAWNS",
  // "HOPPER3"), or an executable by path, in `working_dir` (default: the
  // current directory). Returns at once; use runUntilIdle.
  void start(std::string_view program, const std::string& working_dir = "");
  void startExecutable(const std::string& path, const std::string& working_dir = "");

  // Keys: each character of `keys` is one key press.
  void pressKeys(std::string_view keys);
  void typeLine(std::string_view line);  // the characters, then Enter
  void pressEnter();
  void pressEscape();
  void pressNonCharacterKey(std::uint8_t scan_code = 0x3B);  // F1 by default

  enum class State { WaitingForKey, Ended, ProgramStarted };
  // Runs the program (and whatever it hands over to) until it waits for a key
  // with none queued, or the chain ends; with holdAtEachStart, also at the
  // start of each program, before it has done anything. A program that does neither within
  // `timeout_ms` of real time fails the test (it hangs or spins).
  State runUntilIdle(int timeout_ms = 20000);
  void holdAtEachStart(bool hold);
  bool ended() const;
  int exitStatus() const;  // of the chain, once ended
  std::string errorReport() const;

  // The program running now and every program of the chain, in order.
  std::string running() const;
  std::vector<std::string> chain() const;

  // Picture.
  ScreenMode mode() const { return segment_->screen.mode; }
  int pixel(int x, int y) const;
  // Text mode: the cell. Graphics mode: the glyph read back from the pixels
  // of the 8 x 8 cell (character 32 for a black cell, 0 when no glyph
  // matches), its foreground and background.
  TextCell cell(int row, int column) const;
  std::string textAt(int row, int column, int length) const;
  int cursorRow() const { return segment_->screen.cursor_row; }
  int cursorColumn() const { return segment_->screen.cursor_column; }

  // Sound and time.
  // The tones queued since the last clearTones, the last kToneLogSize at
  // most, and how many were queued in all.
  std::vector<ToneEvent> tones() const;
  void clearTones();
  std::uint64_t tonesPlayed() const;
  std::int64_t now_us() const { return virtualNow_us(*segment_); }

  // Snapshots, as the window keeps them: of the console now, naming the
  // running program; put back, to start a program from any saved state; and
  // kept by `keeper` at each start of a program (nullptr: none).
  Snapshot takeSnapshot() const;
  void restoreSnapshot(const Snapshot& snapshot);
  void keepSnapshots(SnapshotKeeper* keeper);

  // In-process use: this process's run-time services draw on this console.
  void attachHere();

 private:
  void launch(const std::string& path, const std::string& working_dir);
  bool reapChild(bool wait);
  void readTones() const;
  void updateHold();
  void release();

  int fd_ = -1;
  Segment* segment_ = nullptr;
  pid_t child_ = -1;
  int exit_status_ = -1;
  // Kept here, read from the tone ring as the programs queue them: the
  // segment, which the window ships, holds only the ring.
  static constexpr std::size_t kToneLogSize = 8192;
  mutable std::deque<ToneEvent> tone_log_;
  mutable std::uint64_t tones_played_ = 0;
  bool hold_reported_ = false;
  bool hold_for_test_ = false;
  SnapshotKeeper* keeper_ = nullptr;
};

// The folder of the five built programs.
std::string builtProgramsDir();

}  // namespace pp
