#include "runtime/program.h"

#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/internal.h"
#ifdef __EMSCRIPTEN__
#include "runtime/web_console.h"
#endif

namespace pp {
namespace {

Segment* g_segment = nullptr;
bool g_in_process = false;
int g_fd = -1;

constexpr std::array<const char*, 5> kPrograms = {"PAWNS", "HOPPER1", "HOPPER2", "HOPPER3",
                                                  "HOPPER4"};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isKnownProgram(const std::string& name) {
  for (const char* known : kPrograms)
    if (name == known) return true;
  return false;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ownFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string text(path, static_cast<std::size_t>(n));
  return text.substr(0, text.rfind('/'));
}

// A sibling of the running program, or, once installed, the move programs'
// folder seen from pawns and the other way round. Never PATH, never a shell.
std::string findProgram(const std::string& name) {
  const std::string folder = ownFolder();
  const std::string candidates[] = {folder + "/" + name,
                                    folder + "/" PP_LIBEXEC_FROM_BIN "/" + name,
                                    folder + "/" PP_BIN_FROM_LIBEXEC "/" + name};
  for (const std::string& candidate : candidates)
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  return candidates[0];
}

void recordProgramStart(std::string_view name) {
  Segment& s = *g_segment;
  const std::uint32_t n = s.chain_length.load();
  ProgramName& entry = s.chain_log[n % Segment::kChainLogSize];
  std::snprintf(entry.text, sizeof entry.text, "%.*s", static_cast<int>(name.size()), name.data());
  s.chain_length.store(n + 1);
}

void holdIfAsked() {
  Segment& s = *g_segment;
  if (!s.hold_at_start.load()) return;
  s.held.store(1);
  s.state_signal.fetch_add(1);
  futexWakeAll(s.state_signal);
  for (std::uint32_t seen = s.release_signal.load(); s.held.load(); seen = s.release_signal.load())
    futexWait(s.release_signal, seen);
}

[[noreturn]] void finishChain(int status) {
  Segment& s = *g_segment;
  s.chain_status = status;
  s.chain_ended.store(1);
  s.state_signal.fetch_add(1);
  futexWakeAll(s.state_signal);
  std::fflush(stdout);
#ifdef __EMSCRIPTEN__
  web::endChain(status);
#else
  std::_Exit(status);
#endif
}

void paintReport(std::string_view report) {
  // Shown over whatever is on the screen, from the top row, one line per
  // 78 characters.
  setColor(15, 0);
  int row = 1;
  std::size_t at = 0;
  while (at < report.size() && row <= 24) {
    std::size_t end = report.find('\n', at);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(at, std::min<std::size_t>(end - at, 78));
    at += line.size();
    if (at == end) ++at;
    locate(row++, 1);
    printInline(std::string(line) + std::string(79 - line.size(), ' '));
  }
}

}  // namespace

namespace detail {

Segment& seg() {
  return *g_segment;
}
bool inProcess() {
  return g_in_process;
}

}  // namespace detail

GameRecord& record() {
  return g_segment->game;
}

int inheritedConsole() {
  const char* text = std::getenv(kConsoleFdVariable);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1023) return -1;
  // A stray variable naming some other descriptor is no console.
  Segment* segment = mapSegment(static_cast<int>(fd));
  if (segment == nullptr) return -1;
  munmap(segment, sizeof(Segment));
  return static_cast<int>(fd);
}

int runProgram(int fd, std::string_view name, ProgramBody body) {
  const std::string program = lower(std::string(name));
  g_segment = fd >= 0 ? mapSegment(fd) : nullptr;
  if (g_segment == nullptr) {
    std::fprintf(stderr, "%s: this program is started by pawns, not by hand. Run pawns to play.\n",
                 program.c_str());
    return 2;
  }
  g_fd = fd;
  recordProgramStart(upper(name));
  holdIfAsked();
  body();
  endProgram();
}

void attachInProcess(Segment* segment) {
  g_segment = segment;
  g_in_process = segment != nullptr;
}

void chainTo(std::string_view program) {
  const std::string name = upper(program);
  if (!isKnownProgram(name)) stopWithError("cannot hand over to \"" + name + "\": no such program");
  if (g_in_process) throw ProgramStop{ProgramStop::Kind::ChainTo, name, {}};
#ifdef __EMSCRIPTEN__
  web::handOver(name);
#endif
  const std::string path = findProgram(lower(name));
  std::fflush(stdout);
  const std::string fd_text = std::to_string(g_fd);
  setenv(kConsoleFdVariable, fd_text.c_str(), 1);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  stopWithError("cannot start " + name + " (" + path + "): " + std::strerror(errno));
}

void endProgram() {
  if (g_in_process) throw ProgramStop{ProgramStop::Kind::End, {}, {}};
  finishChain(0);
}

void stopWithError(std::string_view report) {
  if (g_in_process) throw ProgramStop{ProgramStop::Kind::Error, {}, std::string(report)};
  std::fprintf(stderr, "pawns: %.*s\n", static_cast<int>(report.size()), report.data());
  Segment& s = *g_segment;
  std::snprintf(s.error_report, sizeof s.error_report, "%.*s", static_cast<int>(report.size()),
                report.data());
  paintReport(report);
  finishChain(1);
}

}  // namespace pp
