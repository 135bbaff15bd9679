// Choosing SDL's video driver and explaining why no window opened.
#include "window/display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "window/desktop_identity.h"

namespace pp {
namespace {

// Drivers that put the picture in front of the player: a window, or the
// whole screen of a console without a desktop.
constexpr const char* kDriversThatShow[] = {"x11", "wayland", "kmsdrm", "windows", "cocoa"};

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool showsTheGame(const char* driver) {
  for (const char* shows : kDriversThatShow)
    if (std::strcmp(driver, shows) == 0) return true;
  return false;
}

// Why the drivers that show a window were passed over.
std::string displayReason() {
  const std::string forced = variable("SDL_VIDEODRIVER");
  if (!forced.empty()) return "SDL_VIDEODRIVER is set to \"" + forced + "\"";
  const std::string x_display = variable("DISPLAY");
  const std::string wayland = variable("WAYLAND_DISPLAY");
  if (x_display.empty() && wayland.empty())
    return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
  std::string reason;
  if (!x_display.empty()) reason = "the X display " + x_display + " refused the connection";
  if (!wayland.empty()) {
    if (!reason.empty()) reason += " and ";
    reason += "the Wayland display " + wayland + " could not be reached";
  }
  return reason;
}

// The reason, what SDL made of it, and what the player can do.
std::string explained(const std::string& detail) {
  const bool no_display = variable("SDL_VIDEODRIVER").empty() && variable("DISPLAY").empty() &&
                          variable("WAYLAND_DISPLAY").empty();
  return displayReason() + "; " + detail +
         (no_display ? "; start the game from a desktop session" : "");
}

std::atomic<int> g_error_code{0};

int noteError(Display*, XErrorEvent* error) {
  int expected = 0;
  g_error_code.compare_exchange_strong(expected, error->error_code == 0 ? -1 : error->error_code);
  return 0;
}

// Written as is when the connection to the X server breaks: the handler may
// do no more than write it and leave.
std::string g_lost_display_line;

[[noreturn]] int leaveForLostDisplay(Display*) {
  const ssize_t ignored =
      ::write(STDERR_FILENO, g_lost_display_line.data(), g_lost_display_line.size());
  (void)ignored;
  // The chain's program goes with the host, and the snapshot stays as the
  // last hand-over left it.
  ::_exit(1);
}

// Xlib, by default, prints a line of its own and ends the process; this says
// which display was lost and what became of the game.
void catchLostDisplay() {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return;
  g_lost_display_line = "pawns: the connection to the X display " + variable("DISPLAY") +
                        " was lost (the X server ended, or the window was killed from "
                        "outside); the game ends, and a game in progress is kept for the "
                        "next start.\n";
  using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetIOErrorHandler")))
    set(leaveForLostDisplay);
}

// While SDL looks for a display, libwayland says on the terminal why it found
// none, before the game can give the whole reason; those lines are held back,
// and later ones go out as they would have.
std::atomic<bool> g_hold_wayland_log{false};

void waylandLog(const char* format, va_list arguments) {
  if (!g_hold_wayland_log.load()) std::vfprintf(stderr, format, arguments);
}

void routeWaylandLog() {
  void* library = dlopen("libwayland-client.so.0", RTLD_LAZY);
  if (library == nullptr) return;
  using LogHandler = void (*)(const char*, va_list);
  using SetHandler = void (*)(LogHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) {
    set(waylandLog);
    g_hold_wayland_log.store(true);
  }
}

}  // namespace

std::optional<std::string> windowlessReason() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && showsTheGame(driver)) return std::nullopt;
  if (!variable(kWindowlessVariable).empty()) return std::nullopt;
  return explained("SDL's \"" + std::string(driver ? driver : "?") + "\" driver shows no window");
}

std::string noVideoReason(const std::string& sdl_error) {
  return explained("SDL: " + sdl_error);
}

void catchWindowSystemErrors() {
  // Loaded here, before SDL loads it too, so that SDL takes this handler for
  // the one it passes errors on to and puts back at the end.
  void* library = dlopen("libX11.so.6", RTLD_LAZY);
  if (library == nullptr) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler"))) {
    set(noteError);
  }
}

bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
  const auto get = reinterpret_cast<GetProperty>(dlsym(library, "XGetWindowProperty"));
  const auto release = reinterpret_cast<Free>(dlsym(library, "XFree"));
  if (intern == nullptr || get == nullptr || release == nullptr) return true;
  Display* display = info.info.x11.display;
  // A manager after the window-manager hints names its check window here.
  const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const int status = get(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &value);
  const bool named = status == Success && value != nullptr && count == 1 && format == 32 &&
                     *reinterpret_cast<Window*>(value) != None;
  if (value != nullptr) release(value);
  return named;
}

std::optional<std::string> windowSystemTrouble() {
  const int code = g_error_code.load();
  if (code == 0) return std::nullopt;
  if (code == BadWindow || code == BadDrawable) return "the window was closed from outside";
  return "the window system reported error " + std::to_string(code) + " on the window";
}

SdlVideo::SdlVideo() {
  announceApplicationId();
  catchWindowSystemErrors();
  routeWaylandLog();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoWindow(noVideoReason(SDL_GetError()));
  if (const std::optional<std::string> reason = windowlessReason()) {
    SDL_Quit();
    throw NoWindow(*reason);
  }
  g_hold_wayland_log.store(false);
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) catchLostDisplay();
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace pp
