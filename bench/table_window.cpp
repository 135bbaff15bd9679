// The game's window at an online table, seen from its X server for
// bench/table_figures.mjs: keys pressed into it through XTest, each drawing
// into it (its damage) stamped as the X server reports it, the state of the
// game it hosts read from its console segment, and the CPU of its process
// tree and of its X server. Times are milliseconds on CLOCK_MONOTONIC, the
// clock of node's process.hrtime, so the benchmark compares them with its
// own without conversion.
//   table_window DISPLAY
// says {"ready":true,"pid":PID} with the window's process once it found the
// window, then reads one command a line and answers each with one line of JSON:
//   now             {"at_ms":T}
//   key KEYSYM      {"at_ms":T} the moment the key went to the X server
//   drawn           {"at_ms":[T,...]} the drawings since the last ask
//   state           the hosted game: waiting, lineInput, program, turn, ...
//   cpu MS          {"window":P,"x_server":P} percent of one core over MS
#include <X11/Xatom.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/table_seats.h"
#include "runtime/segment.h"
#include "window_session.h"

namespace {

double monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The process and its descendants, as a window host's programs hang off it.
std::vector<pid_t> processTree(pid_t root) {
  std::vector<pid_t> tree{root};
  for (std::size_t k = 0; k < tree.size(); ++k)
    for (const pid_t child : bench::childrenOf(tree[k])) tree.push_back(child);
  return tree;
}

// Each thread of the tree's processes and what it has used so far.
bench::ProcessUse treeUse(pid_t root) {
  bench::ProcessUse use;
  for (const pid_t pid : processTree(root))
    for (const auto& [thread, used] : bench::processUse(pid)) use[thread] = used;
  return use;
}

// The CPU the threads alive at the second look used since the first, and
// how many threads of the first look had ended (their share is not in it).
struct TreeCpu {
  double seconds;
  int ended;
};
TreeCpu treeUsedBetween(const bench::ProcessUse& before, const bench::ProcessUse& after) {
  TreeCpu cpu{bench::usedBetween(before, after).cpu_s, 0};
  for (const auto& [thread, used] : before) cpu.ended += after.count(thread) == 0 ? 1 : 0;
  return cpu;
}

class WatchedWindow {
 public:
  explicit WatchedWindow(const std::string& display_name)
      : display_(XOpenDisplay(display_name.c_str())) {
    if (display_ == nullptr) throw std::runtime_error("no X server at " + display_name);
    x_server_ = serverPid();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base))
      throw std::runtime_error("the X server has no DAMAGE extension");
    const double start_ms = monotonicMs();
    while (window_ == 0 && monotonicMs() - start_ms < 30000) {
      window_ = bench::gameWindowUnder(display_, DefaultRootWindow(display_));
      if (window_ == 0) usleep(50000);
    }
    if (window_ == 0) throw std::runtime_error("the game's window did not come");
    pid_ = windowPid();
    XDamageCreate(display_, window_, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~WatchedWindow() {
    if (segment_ != nullptr) munmap(const_cast<pp::Segment*>(segment_), sizeof(pp::Segment));
    XCloseDisplay(display_);
  }
  WatchedWindow(const WatchedWindow&) = delete;
  WatchedWindow& operator=(const WatchedWindow&) = delete;

  int connection() const { return ConnectionNumber(display_); }
  pid_t pid() const { return pid_; }

  // Each batch of drawings read at once counts as one, stamped as it came.
  void takeEvents() {
    bool stamped = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != damage_event_ + XDamageNotify || stamped) continue;
      drawn_ms_.push_back(monotonicMs());
      stamped = true;
    }
  }

  std::string answer(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "now") return stamp(monotonicMs());
    if (command == "key") {
      std::string name;
      words >> name;
      return stamp(press(name));
    }
    if (command == "drawn") return drawn();
    if (command == "state") return state();
    if (command == "cpu") {
      int ms = 0;
      words >> ms;
      return cpu(ms);
    }
    return "{\"error\":\"unknown command\"}";
  }

 private:
  // The X server at the other end of the connection's local socket.
  pid_t serverPid() const {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(display_), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
      throw std::runtime_error("the X server's process is unknown");
    return peer.pid;
  }

  static std::string stamp(double ms) { return "{\"at_ms\":" + std::to_string(ms) + "}"; }

  pid_t windowPid() {
    const Atom property = XInternAtom(display_, "_NET_WM_PID", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (property != None &&
        XGetWindowProperty(display_, window_, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && count == 1)
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    if (pid <= 0) throw std::runtime_error("the game's window names no process");
    return pid;
  }

  // A capital letter is typed with Shift held, as a player types it.
  double press(const std::string& name) {
    const KeySym key = XStringToKeysym(name.c_str());
    const KeyCode code = XKeysymToKeycode(display_, key);
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    const bool capital = key >= XK_A && key <= XK_Z;
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    if (capital) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    const double at_ms = monotonicMs();
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (capital) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XFlush(display_);
    return at_ms;
  }

  std::string drawn() {
    takeEvents();
    std::string text = "{\"at_ms\":[";
    for (std::size_t k = 0; k < drawn_ms_.size(); ++k)
      text += (k ? "," : "") + std::to_string(drawn_ms_[k]);
    drawn_ms_.clear();
    return text + "]}";
  }

  // The console segment the window's host made, read-only.
  const pp::Segment* segment() {
    if (segment_ != nullptr) return segment_;
    const std::string folder = "/proc/" + std::to_string(pid_) + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (fds == nullptr) return nullptr;
    while (const dirent* fd = readdir(fds)) {
      char target[256] = {};
      const std::string path = folder + "/" + fd->d_name;
      if (readlink(path.c_str(), target, sizeof target - 1) <= 0 ||
          std::strstr(target, "memfd:pawns-console") == nullptr)
        continue;
      const int file = open(path.c_str(), O_RDONLY);
      void* memory = mmap(nullptr, sizeof(pp::Segment), PROT_READ, MAP_SHARED, file, 0);
      close(file);
      if (memory != MAP_FAILED) segment_ = static_cast<const pp::Segment*>(memory);
      break;
    }
    closedir(fds);
    return segment_;
  }

  std::string state() {
    const pp::Segment* s = segment();
    if (s == nullptr || !pp::isConsoleSegment(*s)) return "{\"error\":\"no console segment\"}";
    const bool ended = s->chain_ended.load() != 0;
    return std::string("{\"waiting\":") +
           (!ended && s->waiting_for_key.load() != 0 && s->keys.empty() ? "true" : "false") +
           ",\"ended\":" + (ended ? "true" : "false") +
           ",\"lineInput\":" + (s->cursor_shown.load() != 0 ? "true" : "false") +
           ",\"program\":\"" + pp::runningProgram(*s) + "\"" +
           ",\"turn\":" + std::to_string(pp::tableTurnSeat(*s)) +
           ",\"winnerCode\":" + std::to_string(s->game.winnerCode) +
           ",\"keysTaken\":" + std::to_string(s->keys.head.load()) + "}";
  }

  // The window's whole process tree and its X server over `ms`; the
  // drawings that come meanwhile are still stamped.
  std::string cpu(int ms) {
    const auto window0 = treeUse(pid_), server0 = treeUse(x_server_);
    const double start_ms = monotonicMs();
    for (double left = ms; left > 0; left = ms - (monotonicMs() - start_ms)) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left) + 1);
      takeEvents();
    }
    const TreeCpu window = treeUsedBetween(window0, treeUse(pid_));
    const TreeCpu server = treeUsedBetween(server0, treeUse(x_server_));
    const double to_percent = 100.0 / ((monotonicMs() - start_ms) / 1e3);
    return "{\"window\":" + std::to_string(window.seconds * to_percent) +
           ",\"x_server\":" + std::to_string(server.seconds * to_percent) +
           ",\"ended_threads\":" + std::to_string(window.ended + server.ended) + "}";
  }

  Display* display_;
  pid_t x_server_ = -1;
  Window window_ = 0;
  pid_t pid_ = -1;
  int damage_event_ = 0;
  std::vector<double> drawn_ms_;
  const pp::Segment* segment_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_window DISPLAY\n");
    return 2;
  }
  try {
    WatchedWindow window(argv[1]);
    std::printf("{\"ready\":true,\"pid\":%d}\n", static_cast<int>(window.pid()));
    std::fflush(stdout);
    std::string input;
    for (;;) {
      pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {window.connection(), POLLIN, 0}};
      poll(ready, 2, -1);
      window.takeEvents();
      if ((ready[0].revents & (POLLIN | POLLHUP)) == 0) continue;
      char chunk[4096];
      const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
      if (got <= 0) return 0;
      input.append(chunk, static_cast<std::size_t>(got));
      for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        std::printf("%s\n", window.answer(input.substr(0, end)).c_str());
        std::fflush(stdout);
        input.erase(0, end + 1);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "table_window: %s\n", error.what());
    return 1;
  }
}
