// The shipped game in a real window of its own virtual X server: the
// window benchmarks start Xvfb at a screen size, run the build's `pawns` in
// a window made to fill the screen (there is no window manager to make a
// full-screen window so), press keys through XTest and watch the window's
// damage, and read the host, its program and the X server through /proc.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace bench {

using Clock = std::chrono::steady_clock;

struct ScreenSize {
  int width;
  int height;
};

inline constexpr ScreenSize kScreenSizes[] = {{640, 480}, {1280, 960}, {1920, 1080}, {3840, 2160}};

// The game to measure: the build's own, or the `pawns` in the folder given as
// the benchmark's argument.
inline std::string gameToMeasure(int argc, char** argv) {
  return std::string(argc > 1 ? argv[1] : PP_GAME_DIR) + "/pawns";
}

inline double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child = 0; file >> child;) children.push_back(child);
  return children;
}

// A "Name:  value" line of a /proc status file, as a number (KiB for Vm*).
inline long statusValue(const std::string& path, const std::string& field) {
  std::ifstream status(path);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream value(line.substr(field.size() + 1));
    long number = 0;
    value >> number;
    return number;
  }
  return -1;
}

inline long statusKib(pid_t pid, const std::string& field) {
  return statusValue("/proc/" + std::to_string(pid) + "/status", field);
}

// What each thread of a process has used so far: CPU time from the
// scheduler's statistics, and its wake-ups: each time it went to sleep (a
// voluntary context switch) it woke once later. Being put off the CPU by the
// scheduler is no wake-up of its own.
struct ThreadUse {
  double cpu_s = 0;
  long wakeups = 0;
};
using ProcessUse = std::map<std::string, ThreadUse>;

inline ProcessUse processUse(pid_t pid) {
  ProcessUse use;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return use;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    const std::string path = folder + "/" + task->d_name;
    ThreadUse& thread = use[task->d_name];
    std::ifstream stat(path + "/schedstat");
    double on_cpu_ns = 0;
    if (stat >> on_cpu_ns) thread.cpu_s = on_cpu_ns * 1e-9;
    thread.wakeups = statusValue(path + "/status", "voluntary_ctxt_switches");
  }
  closedir(tasks);
  return use;
}

// The use between two looks, by the threads alive at the second; a thread
// that ended in between is not counted.
inline ThreadUse usedBetween(const ProcessUse& before, const ProcessUse& after) {
  ThreadUse total;
  for (const auto& [thread, use] : after) {
    const auto earlier = before.find(thread);
    const ThreadUse start = earlier == before.end() ? ThreadUse{} : earlier->second;
    total.cpu_s += use.cpu_s - start.cpu_s;
    total.wakeups += use.wakeups - start.wakeups;
  }
  return total;
}

class XServer {
 public:
  explicit XServer(ScreenSize size) {
    const std::string screen =
        std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
    // The server picks a free display itself and writes its number to the
    // pipe, so servers started at once never share one.
    int number_pipe[2];
    if (pipe(number_pipe) != 0) throw std::runtime_error("no pipe for Xvfb's display number");
    pid_ = fork();
    if (pid_ == 0) {
      close(number_pipe[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(number_pipe[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(number_pipe[1]);
    name_ = ":" + readDisplayNumber(number_pipe[0]);
    close(number_pipe[0]);
    if (name_ != ":") display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
      stopServer();
      throw std::runtime_error("Xvfb did not start" + (name_ == ":" ? "" : " on " + name_));
    }
    // The game's window may go at any time; an X error then is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    stopServer();
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& name() const { return name_; }
  Display* display() const { return display_; }

 private:
  void stopServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // The digits up to the newline, or nothing when the server ends first.
  static std::string readDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, 5000) == 1 && read(fd, &c, 1) == 1 && c != '\n') number += c;
    return number;
  }

  std::string name_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

// The game `game` (a `pawns`) started as a player starts it on `server`,
// silent through SDL's dummy audio driver, in `folder` as its home; returns
// its process; with `own_group`, in a process group of its own.
inline pid_t startGame(const XServer& server, const std::string& game, const std::string& folder,
                       bool own_group = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (own_group) {
      // As a terminal's shell starts a job: the signals of a terminal do
      // what they do by default, whatever the benchmark was started under.
      setpgid(0, 0);
      for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) std::signal(signal, SIG_DFL);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The game's window (titled so and shown) under `parent`, or 0.
inline Window gameWindowUnder(Display* display, Window parent) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned k = 0; k < count && found == 0; ++k) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[k], &name) && name != nullptr &&
        std::strcmp(name, "PAWNS-PARADE") == 0 &&
        XGetWindowAttributes(display, children[k], &attributes) &&
        attributes.map_state == IsViewable)
      found = children[k];
    if (name != nullptr) XFree(name);
    if (found == 0) found = gameWindowUnder(display, children[k]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The game started by startGame() in a scratch folder, its window found.
class GameWindow {
 public:
  // `game`: the `pawns` to start; `own_group`: in a process group of its
  // own, as a terminal starts it, so that a signal can go to the whole game.
  GameWindow(XServer& server, const std::string& game, bool own_group = false) : server_(server) {
    pid_ = startGame(server, game, folder_.str(), own_group);
    findWindow();
  }
  ~GameWindow() {
    if (damage_ != 0) XDamageDestroy(display(), damage_);
    XSync(display(), False);
    if (!ended_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The process with the window, and the program of the chain it runs.
  pid_t host() const { return pid_; }
  pid_t program() const {
    const std::vector<pid_t> children = childrenOf(pid_);
    return children.empty() ? -1 : children.front();
  }

  // Sends `signal` to the host, or to the game's whole process group (as
  // Ctrl+C in a terminal does), and waits for the game to end: the ms it
  // took.
  double closeBy(int signal, bool whole_group) {
    const Clock::time_point start = Clock::now();
    kill(whole_group ? -pid_ : pid_, signal);
    waitpid(pid_, nullptr, 0);
    ended_ = true;
    return millisSince(start);
  }

  void press(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display(), key);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XFlush(display());
  }

  // Waits until the window has had no damage for `quiet_ms`; returns the
  // time of the last damage after `since` in ms (0 when none came).
  double settle(Clock::time_point since, int quiet_ms, int limit_ms = 10000) {
    double last_ms = 0;
    Clock::time_point quiet_from = Clock::now();
    while (millisSince(quiet_from) < quiet_ms && millisSince(since) < limit_ms) {
      pollfd connection{ConnectionNumber(display()), POLLIN, 0};
      const int left_ms = quiet_ms - static_cast<int>(millisSince(quiet_from));
      if (XPending(display()) == 0 && poll(&connection, 1, std::max(1, left_ms)) <= 0) continue;
      while (XPending(display()) > 0) {
        XEvent event;
        XNextEvent(display(), &event);
        if (event.type != damage_event_ + XDamageNotify) continue;
        last_ms = millisSince(since);
        quiet_from = Clock::now();
      }
    }
    return last_ms;
  }

  // As a window manager resizes it; the host hears of it in its own time.
  void resize(ScreenSize size) {
    XResizeWindow(display(), window_, static_cast<unsigned>(size.width),
                  static_cast<unsigned>(size.height));
    XFlush(display());
  }

  // The window's size now.
  ScreenSize size() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window_, &attributes);
    return {attributes.width, attributes.height};
  }

 private:
  Display* display() const { return server_.display(); }

  void findWindow() {
    int error_base = 0;
    if (!XDamageQueryExtension(display(), &damage_event_, &error_base))
      throw std::runtime_error("the X server has no DAMAGE extension");
    const Clock::time_point start = Clock::now();
    while (window_ == 0 && millisSince(start) < 20000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      window_ = gameWindowUnder(display(), DefaultRootWindow(display()));
    }
    if (window_ == 0) throw std::runtime_error("the game opened no window");
    // As a window manager maximizes it: the window fills the screen.
    XMoveResizeWindow(display(), window_, 0, 0,
                      static_cast<unsigned>(DisplayWidth(display(), DefaultScreen(display()))),
                      static_cast<unsigned>(DisplayHeight(display(), DefaultScreen(display()))));
    damage_ = XDamageCreate(display(), window_, XDamageReportRawRectangles);
    XSetInputFocus(display(), window_, RevertToParent, CurrentTime);
    XWarpPointer(display(), None, window_, 0, 0, 0, 0, 10, 10);
    XSync(display(), False);
    settle(Clock::now(), 1000);
  }

  XServer& server_;
  pp::TempFolder folder_;
  pid_t pid_ = -1;
  bool ended_ = false;
  Window window_ = 0;
  Damage damage_ = 0;
  int damage_event_ = 0;
};

// A window's pixels read back through shared memory, which a 4K window
// needs to be read in a few milliseconds.
class WindowPixels {
 public:
  WindowPixels(Display* display, Window window, ScreenSize size)
      : display_(display), window_(window), size_(size) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &info_, static_cast<unsigned>(size.width),
                             static_cast<unsigned>(size.height));
    if (image_ == nullptr) throw std::runtime_error("no shared-memory image");
    info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                         IPC_CREAT | 0600);
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    info_.readOnly = False;
    shmctl(info_.shmid, IPC_RMID, nullptr);
    if (!XShmAttach(display, &info_))
      throw std::runtime_error("the X server took no shared memory");
  }
  ~WindowPixels() {
    XShmDetach(display_, &info_);
    XSync(display_, False);
    image_->data = nullptr;
    XDestroyImage(image_);
    shmdt(info_.shmaddr);
  }
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  ScreenSize size() const { return size_; }
  // The window's pixels now; empty when they cannot be read (it went).
  std::vector<char> read() {
    if (!XShmGetImage(display_, window_, image_, 0, 0, AllPlanes)) return {};
    return {image_->data,
            image_->data + static_cast<std::ptrdiff_t>(image_->bytes_per_line) * image_->height};
  }

 private:
  Display* display_;
  Window window_;
  ScreenSize size_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
};

// The game's window from its start on: when it appears (mapped) and each
// time something is drawn into it (its damage). Made before the game starts.
class StartWatch {
 public:
  struct Seen {
    enum Kind { Appeared, Drawn } kind;
    double at_ms;  // since the watch was made
  };

  explicit StartWatch(XServer& server) : display_(server.display()) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base))
      throw std::runtime_error("the X server has no DAMAGE extension");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent stale;
      XNextEvent(display_, &stale);
    }
    start_ = Clock::now();
  }
  ~StartWatch() {
    pixels_ = nullptr;
    made_.clear();
    for (const auto& [window, damage] : damages_) XDamageDestroy(display_, damage);
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
    XSync(display_, False);
  }
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // The next thing seen, in order; drawings that come together are one.
  // Throws when nothing comes within `limit_ms` of the start.
  Seen next(int limit_ms = 20000) {
    for (;;) {
      if (!pending_.empty()) {
        const Seen seen = pending_.front();
        pending_.erase(pending_.begin());
        return seen;
      }
      if (millisSince(start_) > limit_ms)
        throw std::runtime_error("the game's window did not come");
      if (XPending(display_) == 0) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 100);
      }
      take();
    }
  }

  // What the window shows: its pixels, read with the X server held so that
  // nothing is drawn meanwhile, and when the last drawing in them came
  // (-1 for none).
  struct Shown {
    std::vector<char> pixels;
    double drawn_ms;
  };
  Shown shown() {
    XGrabServer(display_);
    XSync(display_, False);
    take();
    // Every drawing seen so far is in the pixels.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const Seen& seen) { return seen.kind == Seen::Drawn; }),
                   pending_.end());
    Shown now{pixels_ ? pixels_->read() : std::vector<char>{}, last_drawn_ms_};
    XUngrabServer(display_);
    XFlush(display_);
    return now;
  }

  ScreenSize windowSize() const { return size_; }

 private:
  // What the X server sent, without waiting.
  void take() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      const double at_ms = millisSince(start_);
      if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display_)) {
        damages_[event.xcreatewindow.window] =
            XDamageCreate(display_, event.xcreatewindow.window, XDamageReportRawRectangles);
        // Made with the window, so that none of the watch's own work falls
        // between the window's appearance and its first picture.
        made_.try_emplace(event.xcreatewindow.window, display_, event.xcreatewindow.window,
                          ScreenSize{event.xcreatewindow.width, event.xcreatewindow.height});
      }
      if (event.type == MapNotify && window_ == 0 && isGameWindow(event.xmap.window)) {
        window_ = event.xmap.window;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window_, &attributes);
        size_ = {attributes.width, attributes.height};
        auto made = made_.find(window_);
        if (made == made_.end() || made->second.size().width != size_.width ||
            made->second.size().height != size_.height) {
          made_.erase(window_);
          made = made_.try_emplace(window_, display_, window_, size_).first;
        }
        pixels_ = &made->second;
        pending_.push_back({Seen::Appeared, at_ms});
      }
      if (event.type == damage_event_ + XDamageNotify && window_ != 0 &&
          reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window_) {
        last_drawn_ms_ = at_ms;
        if (!pending_.empty() && pending_.back().kind == Seen::Drawn)
          pending_.back().at_ms = at_ms;
        else
          pending_.push_back({Seen::Drawn, at_ms});
      }
    }
  }

  bool isGameWindow(Window window) {
    char* name = nullptr;
    const bool ours = XFetchName(display_, window, &name) && name != nullptr &&
                      std::strcmp(name, "PAWNS-PARADE") == 0;
    if (name != nullptr) XFree(name);
    return ours;
  }

  Display* display_;
  Clock::time_point start_;
  int damage_event_ = 0;
  std::map<Window, Damage> damages_;
  Window window_ = 0;
  ScreenSize size_{0, 0};
  std::map<Window, WindowPixels> made_;
  WindowPixels* pixels_ = nullptr;
  std::vector<Seen> pending_;
  double last_drawn_ms_ = -1;
};

// From the first title screen to the board with the main menu waiting. The
// title blinks, so its screens are quiet for less than a blink phase; the
// board is drawn with pauses.
inline void goToMenu(GameWindow& game) {
  game.press(XK_space);
  game.settle(Clock::now(), 200);
  game.press(XK_s);
  game.settle(Clock::now(), 200);
  game.press(XK_space);
  game.settle(Clock::now(), 2000, 20000);
}

}  // namespace bench
