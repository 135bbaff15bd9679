// The test console: a fresh segment in virtual time, queued keys, and what was seen and heard.
#include "testing/test_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/telling/screen_text.h"
#include "keeping/keeper.h"
#include "runtime/program.h"

namespace pp {
namespace {

// Runs real programs as child processes on a shared segment and lets a test drive them. A test
// starts a program, calls runUntilIdle() until it waits for a key, is held at its start or ends,
// then queues keys or reads the screen and tones straight from the segment. Only one child runs at
// a time, and its end is noticed only when runUntilIdle() reaps it. Holds serve both the test and
// an optional snapshot keeper.
KeyCode characterKey(char c) {
  return KeyCode{1, {c, 0}};
}

}  // namespace

std::string builtProgramsDir() {
  return PP_BIN_DIR;
}

TestConsole::TestConsole(std::uint64_t seed) {
  std::string error;
  fd_ = createSegment(true, seed, &error);
  if (fd_ < 0) throw std::runtime_error(error);
  segment_ = mapSegment(fd_);
  if (segment_ == nullptr) throw std::runtime_error("cannot map the test console");
}

TestConsole::~TestConsole() {
  // The child is killed and reaped first, so no zombie process is left behind.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (segment_ != nullptr) {
    // Replaces the pointer attachHere() may have handed over while the mapping still exists.
    attachInProcess(nullptr);
    munmap(segment_, sizeof(Segment));
  }
  if (fd_ >= 0) close(fd_);
}

void TestConsole::start(std::string_view program, const std::string& working_dir) {
  launch(builtProgramsDir() + "/" + programFileName(program), working_dir);
}

void TestConsole::startExecutable(const std::string& path, const std::string& working_dir) {
  launch(path, working_dir);
}

void TestConsole::launch(const std::string& path, const std::string& working_dir) {
  // `child_` is cleared only by reapChild(), so a finished program must be seen by runUntilIdle()
  // before the next one starts.
  if (child_ > 0) throw std::logic_error("a program is already running on this console");
  clearChainEnd(*segment_);
  // Keeps ended() false until this new child has been reaped.
  exit_status_ = -1;
  // Everything the child needs is made before the fork: tests and the soak
  // start programs from several threads, and a forked child may only call
  // async-signal-safe functions.
  std::vector<std::string> environment = {std::string(kConsoleFdVariable) + "=" +
                                          std::to_string(fd_)};
  // An inherited entry for the console's descriptor is left out, so the child finds only the one
  // made above.
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::strncmp(*variable, kConsoleFdVariable, std::strlen(kConsoleFdVariable)) != 0)
      environment.emplace_back(*variable);
  // These pointers lead into the strings of `environment`, which must not change from here on;
  // execve() needs the null at the end.
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // _exit() skips the exit handlers and stdio buffers copied from the parent. A failed chdir()
    // shows as exit status 126, a failed execve() as 127.
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
}

bool TestConsole::reapChild(bool wait) {
  // With no child this counts as ended, so runUntilIdle() returns at once when nothing was
  // started.
  if (child_ <= 0) return true;
  int status = 0;
  // With WNOHANG waitpid() gives 0 while the child still runs, which is not `child_`.
  const pid_t done = waitpid(child_, &status, wait ? 0 : WNOHANG);
  if (done != child_) return false;
  child_ = -1;
  // A death by signal is reported as shells do: SIGKILL, 9, gives 137.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Each tone as the program queued it; a program that filled the ring waits
// for this and goes on.
void TestConsole::readTones() const {
  ToneEvent tone{};
  bool read = false;
  while (segment_->tones.pop(tone)) {
    read = true;
    ++tones_played_;
    tone_log_.push_back(tone);
    // The oldest tone goes first; `tones_played_` still counts it.
    if (tone_log_.size() > kToneLogSize) tone_log_.pop_front();
  }
  // One wake after the ring is drained is enough, however many tones were taken.
  if (read) segment_->tones.wake();
}

TestConsole::State TestConsole::runUntilIdle(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Only a hold already reported is released: the next program may have
  // reached its start since, and that start must be reported first.
  if (hold_reported_) release();
  for (;;) {
    // Taken before the checks, so a change that happens during them already differs from `seen`
    // when the wait below begins.
    const std::uint32_t seen = stateSeen(*segment_);
    readTones();
    if (reapChild(false)) {
      // The keeper hears of a game over only if the program left through its end screen, not after
      // a crash or a kill.
      if (keeper_ != nullptr && endedThroughEndScreen(*segment_, exit_status_)) keeper_->gameOver();
      return State::Ended;
    }
    // A hold it did not ask for is served by whoever asked.
    if (programHeld(*segment_) && (hold_for_test_ || keeper_ != nullptr)) {
      if (keeper_ != nullptr) {
        // The snapshot keeper works while the program is still held, so the segment stands as it
        // was at the start.
        keeper_->programStarted(*segment_, running());
        keeper_->flush();
      }
      // A hold made only for the keeper ends here and the caller never sees it. If the test asked
      // too, the program stays held until the next runUntilIdle() or release().
      if (!hold_for_test_) {
        release();
        continue;
      }
      hold_reported_ = true;
      return State::ProgramStarted;
    }
    if (waitsForKeyWithNoneQueued(*segment_)) return State::WaitingForKey;
    // Looked at last, so a program that is ready just as the time runs out is still reported.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child_, SIGKILL);
      // Waits for the killed child, which clears `child_` and lets the console start another
      // program.
      reapChild(true);
      throw std::runtime_error("the program neither waited for a key nor ended in time: " +
                               running());
    }
    waitForStateChange(*segment_, seen, 5);
  }
}

void TestConsole::release() {
  hold_reported_ = false;
  releaseHeldProgram(*segment_);
}

void TestConsole::holdAtEachStart(bool hold) {
  hold_for_test_ = hold;
  updateHold();
}

void TestConsole::keepSnapshots(SnapshotKeeper* keeper) {
  // Only the pointer is kept and the destructor does not delete it, so the keeper must outlive its
  // use here; nullptr ends the keeping.
  keeper_ = keeper;
  updateHold();
}

void TestConsole::updateHold() {
  // Either party is reason enough to hold: holdAtEachStart(false) leaves the holds on while a
  // keeper is set.
  holdEachStart(*segment_, hold_for_test_ || keeper_ != nullptr);
}

Snapshot TestConsole::takeSnapshot() const {
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  return pp::takeSnapshot(*segment_, running());
}

void TestConsole::restoreSnapshot(const Snapshot& snapshot) {
  pp::restoreSnapshot(*segment_, snapshot);
}

bool TestConsole::ended() const {
  // launch() sets the status to -1 and reapChild() to 0 or more, so both parts hold only after a
  // program has been reaped.
  return child_ <= 0 && exit_status_ >= 0;
}
int TestConsole::exitStatus() const {
  return exit_status_;
}
std::string TestConsole::errorReport() const {
  return segment_->error_report;
}

void TestConsole::pressKeys(std::string_view keys) {
  // If the buffer fills midway, the keys before that point stay queued when this throws.
  for (char c : keys)
    if (!pushKey(*segment_, characterKey(c))) throw std::logic_error("keyboard buffer full");
}

void TestConsole::typeLine(std::string_view line) {
  pressKeys(line);
  pressEnter();
}

void TestConsole::pressEnter() {
  pressKeys("\r");
}
void TestConsole::pressEscape() {
  pressKeys("\x1b");
}

void TestConsole::pressNonCharacterKey(std::uint8_t scan_code) {
  // Two characters, a zero and then the scan code, where characterKey() makes a key of one.
  if (!pushKey(*segment_, KeyCode{2, {0, static_cast<char>(scan_code)}}))
    throw std::logic_error("keyboard buffer full");
}

std::string TestConsole::running() const {
  return runningProgram(*segment_);
}

std::vector<std::string> TestConsole::chain() const {
  return programsRun(*segment_);
}

int TestConsole::pixel(int x, int y) const {
  // Outside the picture the answer is -1; the array is indexed by row first.
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return -1;
  return segment_->screen.pixels[y][x];
}

TextCell TestConsole::cell(int row, int column) const {
  // Rows and columns count from 1, so the first cell is cells[0][0]. Outside the screen a default
  // cell comes back.
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return TextCell{};
  if (segment_->screen.mode == ScreenMode::Text) return segment_->screen.cells[row - 1][column - 1];
  return readGraphicsCell(*segment_, row, column);
}

std::string TestConsole::textAt(int row, int column, int length) const {
  std::string text;
  for (int k = 0; k < length; ++k) {
    const std::uint8_t c = cell(row, column + k).character;
    // A text-mode cell of code 0 shows blank; in graphics mode 0 means that
    // no glyph matched.
    if (c == 0)
      text.push_back(segment_->screen.mode == ScreenMode::Text ? ' ' : '?');
    else
      text.push_back(static_cast<char>(c));
  }
  return text;
}

std::vector<ToneEvent> TestConsole::tones() const {
  readTones();
  // A copy of the newest tones, at most kToneLogSize of them.
  return {tone_log_.begin(), tone_log_.end()};
}

void TestConsole::clearTones() {
  // Drains the ring first, or tones queued before this call would turn up in the log later. The
  // count of tones played is kept.
  readTones();
  tone_log_.clear();
}

std::uint64_t TestConsole::tonesPlayed() const {
  readTones();
  return tones_played_;
}

void TestConsole::attachHere() {
  attachInProcess(segment_);
}

}  // namespace pp
