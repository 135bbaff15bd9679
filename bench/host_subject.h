// The subject of the idle and memory benchmarks: the real console host (the
// window, under Xvfb or SDL's offscreen driver) with a program that draws a
// picture and waits for a key. A benchmark starts itself again as the
// subject and watches it through /proc.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "console/console_start.h"
#include "console/host_display.h"
#include "runtime/program.h"
#include "runtime/runtime.h"
#include "support/scratch_home.h"

namespace bench {

constexpr const char* kSubjectFlag = "--be-the-subject";

enum class Picture { Graphics, BlinkingText };

inline void announceWaiting() {
  std::puts("waiting");
  std::fflush(stdout);
}

// A still board-like picture, as while the menu waits.
inline void graphicsPicture() {
  pp::setScreenMode(pp::ScreenMode::Graphics);
  pp::fillBox(180, 0, 639, 199, 2);
  for (int k = 0; k < 10; ++k) pp::drawBox(190 + 44 * k, 10, 226 + 44 * k, 24, 14);
  pp::drawCircle(400, 100, 30, 12);
  pp::floodFill(400, 100, 12, 12);
  pp::locate(3, 2);
  pp::setColor(11, 0);
  pp::printText("PAWNS-PARADE");
  announceWaiting();
  pp::waitKey();
}

// A text screen with one blinking cell, as the title screen.
inline void blinkingTextPicture() {
  pp::setScreenMode(pp::ScreenMode::Text);
  pp::setColor(7, 1);
  for (int row = 2; row <= 14; ++row) {
    pp::locate(row, 26);
    pp::printInline(std::string(31, '\xdb'));
  }
  pp::locate(18, 54);
  pp::setColor(18, 0);
  pp::printInline("\xfe");
  announceWaiting();
  pp::waitKey();
}

// Call first in main: in the subject this runs the host and its program.
inline void runSubjectIfAsked(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], kSubjectFlag) != 0) return;
  const bool text = std::strcmp(argv[2], "text") == 0;
  const pp::FirstProgram graphics = [](int fd) {
    std::exit(pp::runProgram(fd, "PAWNS", graphicsPicture));
  };
  const pp::FirstProgram blinking = [](int fd) {
    std::exit(pp::runProgram(fd, "PAWNS", blinkingTextPicture));
  };
  std::exit(pp::startConsole(1, argv, text ? blinking : graphics));
}

struct Subject {
  pid_t host = -1;
  pid_t program = -1;
  std::string video_driver;
};

inline pid_t onlyChildOf(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

// Starts `self` as the subject; returns once its program waits for a key
// and the host has had time to show the picture.
inline Subject startSubject(const char* self, Picture picture) {
  if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A game the user left unfinished is neither offered to the subject nor
  // touched by it.
  static const pp::ScratchHome home;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // A measurement without a display is asked for: the host takes the driver.
  setenv(pp::kWindowlessVariable, "1", 1);
  Subject subject;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  subject.video_driver = driver != nullptr ? driver : "x11";
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  subject.host = fork();
  if (subject.host == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    char* const argv[] = {const_cast<char*>(self), const_cast<char*>(kSubjectFlag),
                          const_cast<char*>(picture == Picture::BlinkingText ? "text" : "graphics"),
                          nullptr};
    execv(self, argv);
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c = 0;
  while (line != "waiting" && read(out[0], &c, 1) == 1) line = c == '\n' ? line : line + c;
  close(out[0]);
  if (line != "waiting") throw std::runtime_error("the subject did not start");
  sleep(1);
  subject.program = onlyChildOf(subject.host);
  if (subject.program <= 0) throw std::runtime_error("the subject's program is not running");
  return subject;
}

// Closing the window (SIGTERM reaches SDL as a quit) ends the program too.
inline void stopSubject(const Subject& subject) {
  kill(subject.host, SIGTERM);
  waitpid(subject.host, nullptr, 0);
}

// CPU time of every thread of a process, from the scheduler's statistics.
inline double cpuSeconds(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return 0;
  double total_ns = 0;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream stat(folder + "/" + task->d_name + "/schedstat");
    double on_cpu_ns = 0;
    if (stat >> on_cpu_ns) total_ns += on_cpu_ns;
  }
  closedir(tasks);
  return total_ns * 1e-9;
}

// A line of /proc/<pid>/status in KiB, e.g. "VmHWM".
inline long statusKib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream value(line.substr(field.size() + 1));
    long kib = 0;
    value >> kib;
    return kib;
  }
  return -1;
}

}  // namespace bench
