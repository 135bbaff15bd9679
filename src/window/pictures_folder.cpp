// Finding the user's pictures folder for screenshots.
#include "window/pictures_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace pp {
namespace {

// Asks a helper program of the desktop for the folder first, then falls back to Pictures under
// HOME and at last to the current folder. The helper is looked up on PATH, run as a child process
// and read through a pipe; a failure to find, start or finish it becomes nullopt, which the choice
// treats like an empty answer. The choice reaches the disk only through the predicate it is given.
// Nothing is kept between calls.
constexpr int kAnswerWait_ms = 2000;
constexpr std::size_t kLongestAnswer = 4096;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool isFolder(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isExecutableFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// A lone "/" keeps its slash, so the root stays a path; "/data//" becomes "/data".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Reads the child's output until it closes it, up to the deadline.
std::optional<std::string> readAnswer(int fd) {
  using Clock = std::chrono::steady_clock;
  // Fixed once before the loop: each poll gets only the time left, so a child that prints a little
  // at a time cannot stretch the wait.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerWait_ms);
  std::string answer;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return answer;
    answer.append(buffer, static_cast<std::size_t>(n));
    // Checked after the append, so the text can reach 4096 + 512 = 4608 bytes before it is
    // refused.
    if (answer.size() > kLongestAnswer) return std::nullopt;
  }
}

}  // namespace

std::string choosePicturesFolder(const std::optional<std::string>& desktop_answer,
                                 const std::string& home,
                                 const std::function<bool(const std::string&)>& is_folder) {
  const std::string plain_home = withoutTrailingSlashes(home);
  if (desktop_answer && !desktop_answer->empty() && (*desktop_answer)[0] == '/') {
    const std::string answer = withoutTrailingSlashes(*desktop_answer);
    if (answer != plain_home && is_folder(answer)) return answer;
  }
  if (!plain_home.empty() && is_folder(plain_home + "/Pictures")) return plain_home + "/Pictures";
  return ".";
}

std::string findOnPath(const std::string& name) {
  const std::string path = variable("PATH");
  std::size_t start = 0;
  // With <= the entry after a final colon is looked at too: "/bin:" ends with start 5 at size 5,
  // an empty entry that is skipped, and start 6 ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(start, end - start);
    // A relative entry would depend on the folder the game was started from.
    if (!folder.empty() && folder[0] == '/' && isExecutableFile(folder + "/" + name))
      return folder + "/" + name;
    start = end + 1;
  }
  return {};
}

std::optional<std::string> askDesktopForPictures() {
  const std::string program = findOnPath("xdg-user-dir");
  if (program.empty()) return std::nullopt;
  int pipe_fds[2];
  // Both ends close at exec; the copy that dup2 puts on standard output does not inherit the flag,
  // so it alone stays open in the program.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0) {
      ::dup2(nothing, STDIN_FILENO);
      ::dup2(nothing, STDERR_FILENO);
    }
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("PICTURES"),
                               nullptr};
    ::execv(program.c_str(), arguments);
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent's write end must be closed by now, or the read would never meet the end of the
  // output and would run into the deadline.
  std::optional<std::string> answer = readAnswer(pipe_fds[0]);
  ::close(pipe_fds[0]);
  // Killed before the wait below, which has no deadline and would otherwise last as long as the
  // child does.
  if (!answer) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A failed exec arrives here as exit status 127 and counts as no answer.
  if (!answer || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer->substr(0, answer->find('\n'));
}

std::string picturesFolder() {
  const std::string folder =
      choosePicturesFolder(askDesktopForPictures(), variable("HOME"), isFolder);
  if (folder != ".") return folder;
  // The notice names the file where it can be found, whatever folder the
  // game was started from.
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? folder : here.string();
}

}  // namespace pp
