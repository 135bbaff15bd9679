// A program's start on the inherited console, its hand-overs, its errors and its end.
#include "runtime/program.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/internal.h"
#include "runtime/program_names.h"
#include "runtime/report_rows.h"

namespace pp {
namespace {

// Null until runAttached, attachConsole or attachInProcess sets it. The services use it unchecked,
// so one of these must come first.
Segment* g_segment = nullptr;
const Backend* g_backend = &kRealConsole;
// Set by runProgram alone; the other ways of attaching leave it as it is.
int g_fd = -1;  // the console's descriptor, handed on at each exec

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// readlink adds no terminator, so the text is built from the returned length. If the link cannot
// be read, paths become relative to the current folder.
std::string ownFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string text(path, static_cast<std::size_t>(n));
  return text.substr(0, text.rfind('/'));
}

// chain_length counts every start and never wraps to the log's size; the remainder picks the slot,
// so new names overwrite the oldest. The entry is written before the count rises, so a reader does
// not count a slot still unfilled.
void recordProgramStart(std::string_view name) {
  Segment& s = *g_segment;
  const std::uint32_t n = s.chain_length.load();
  ProgramName& entry = s.chain_log[n % Segment::kChainLogSize];
  std::snprintf(entry.text, sizeof entry.text, "%.*s", static_cast<int>(name.size()), name.data());
  s.chain_length.store(n + 1);
}

[[noreturn]] void stopProgram(const ProgramStop& stop) {
  g_backend->stop(stop);
  std::abort();  // a backend that lets a stopped program go on is broken
}

// Parks the program before its body runs until `held` is cleared. The release signal is read
// before `held` is tested, so a release between the test and the wait changes the signal and is
// not missed.
void holdIfAsked() {
  Segment& s = *g_segment;
  if (!s.hold_at_start.load()) return;
  s.held.store(1);
  s.state_signal.fetch_add(1);
  futexWakeAll(s.state_signal);
  for (std::uint32_t seen = s.release_signal.load(); s.held.load(); seen = s.release_signal.load())
    futexWait(s.release_signal, seen);
}

// _Exit runs no destructors or exit handlers and flushes nothing, hence the flush by hand. The end
// is announced first, while the process can still do so.
[[noreturn]] void finishChain(int status) {
  detail::markChainEnded(status);
  std::fflush(stdout);
  std::_Exit(status);
}

// Shown over whatever is on the screen, from the top row, broken between
// words into rows of 78 characters, and the key that closes it below.
void paintReport(std::string_view report, std::string_view closing) {
  constexpr std::size_t kWidth = 78;
  constexpr int kLastRow = 24;
  setColor(15, 0);
  std::vector<std::string> rows = reportRows(report, kWidth);
  // At most 22 report rows are kept; with the blank row and the key they fill rows 1 to 24. Longer
  // reports lose their tail, never the key.
  const auto room = static_cast<std::size_t>(kLastRow - 2);  // a blank row, then the key
  if (rows.size() > room) rows.resize(room);
  rows.emplace_back();
  rows.emplace_back(closing.substr(0, kWidth));
  int row = 1;
  for (const std::string& line : rows) {
    locate(row++, 1);
    // Pads each row to 79 characters to erase what stood there. A row longer than 79 would make
    // the unsigned subtraction wrap, so reportRows must keep to kWidth.
    printInline(line + std::string(kWidth + 1 - line.size(), ' '));
  }
}

}  // namespace

namespace detail {

Segment& seg() {
  return *g_segment;
}
const Backend& backend() {
  return *g_backend;
}

// The status is stored before chain_ended, so a reader that sees the end also finds its status.
void markChainEnded(int status) {
  Segment& s = *g_segment;
  s.chain_status = status;
  s.chain_ended.store(1);
  s.state_signal.fetch_add(1);
  futexWakeAll(s.state_signal);
}

// Standard error and the segment get the report before the screen is painted; the segment's copy
// is cut to its buffer.
void reportError(const std::string& report, std::string_view closing) {
  std::fprintf(stderr, "pawns: %s\n", report.c_str());
  std::snprintf(g_segment->error_report, sizeof g_segment->error_report, "%s", report.c_str());
  paintReport(report, closing);
}

[[noreturn]] void stopProcess(const ProgramStop& stop) {
  switch (stop.kind) {
    case ProgramStop::Kind::ChainTo: {
      const std::string path = programPath(programFileName(stop.next_program));
      // Comes back only if the exec failed. stopWithError then begins a second stop, of kind
      // Error, so control never runs on into the next case.
      execOnConsole(g_fd, path);
      stopWithError("cannot start " + stop.next_program + " (" + path +
                    "): " + std::strerror(errno));
    }
    case ProgramStop::Kind::Error:
      reportError(stop.report, "Press any key to close the window.");
      finishChain(1);
    case ProgramStop::Kind::End:
    case ProgramStop::Kind::NoKeyQueued:  // a process waits for its key instead
      break;
  }
  finishChain(0);
}

}  // namespace detail

// The comparison is exact, capitals included; chainTo raises its argument to capitals first.
bool isProgramName(std::string_view name) {
  return std::find(kProgramNames.begin(), kProgramNames.end(), name) != kProgramNames.end();
}

GameRecord& record() {
  return g_segment->game;
}

std::string programFileName(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A sibling of the running program, or, once installed, the libexec folder
// seen from bin and the other way round.
std::string programPath(const std::string& file_name) {
  const std::string folder = ownFolder();
  const std::string candidates[] = {folder + "/" + file_name,
                                    folder + "/" PP_LIBEXEC_FROM_BIN "/" + file_name,
                                    folder + "/" PP_BIN_FROM_LIBEXEC "/" + file_name};
  for (const std::string& candidate : candidates)
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  // With no executable found, the path beside the program is returned all the same, so the failed
  // exec has a path to report.
  return candidates[0];
}

void execOnConsole(int fd, const std::string& path) {
  // The exec replaces the process image, and any output still buffered would be lost with it.
  std::fflush(stdout);
  const std::string fd_text = std::to_string(fd);
  setenv(kConsoleFdVariable, fd_text.c_str(), 1);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
}

// The whole text must be a number from 0 to 1023: "7" passes, "7x" and "-1" do not. The mapping is
// only a trial and is undone; runProgram maps the segment again.
int inheritedConsole() {
  const char* text = std::getenv(kConsoleFdVariable);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1023) return -1;
  // A stray variable naming some other descriptor is no console.
  Segment* segment = mapSegment(static_cast<int>(fd));
  if (segment == nullptr) return -1;
  unmapSegment(segment);
  return static_cast<int>(fd);
}

// The globals are set first because everything after reads them. endProgram never returns: it
// leaves the process or throws ProgramStop, so no value is returned here.
int runAttached(Segment& segment, const Backend& backend, std::string_view name, ProgramBody body) {
  g_segment = &segment;
  g_backend = &backend;
  recordProgramStart(upper(name));
  holdIfAsked();
  body();
  endProgram();
}

// Returns normally only when there is no console to attach, with 2.
int runProgram(int fd, std::string_view name, ProgramBody body) {
  Segment* segment = fd >= 0 ? mapSegment(fd) : nullptr;
  if (segment == nullptr) {
    std::fprintf(stderr, "%s: this program is started by pawns, not by hand. Run pawns to play.\n",
                 programFileName(name).c_str());
    return 2;
  }
  g_fd = fd;
  return runAttached(*segment, programBackend(*segment), name, body);
}

void attachConsole(Segment& segment) {
  g_segment = &segment;
  g_backend = &programBackend(segment);
}

// A null segment detaches and puts the real console's backend back.
void attachInProcess(Segment* segment) {
  g_segment = segment;
  g_backend = segment != nullptr ? &kInProcess : &kRealConsole;
}

// Names are accepted in either case. An unknown one, such as "HOPPER5" or the empty name from
// hopperProgram(5), becomes an error stop before any exec is tried.
void chainTo(std::string_view program) {
  const std::string name = upper(program);
  if (!isProgramName(name)) stopWithError("cannot hand over to \"" + name + "\": no such program");
  stopProgram(ProgramStop{ProgramStop::Kind::ChainTo, name, {}});
}

void endProgram() {
  stopProgram(ProgramStop{ProgramStop::Kind::End, {}, {}});
}

// The report is copied into the stop, which may be thrown and outlive the text the view points to.
void stopWithError(std::string_view report) {
  stopProgram(ProgramStop{ProgramStop::Kind::Error, {}, std::string(report)});
}

}  // namespace pp
