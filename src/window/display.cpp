// Choosing SDL's video driver and explaining why no window opened.
#include "window/display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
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

std::optional<std::string> windowSystemTrouble() {
  const int code = g_error_code.load();
  if (code == 0) return std::nullopt;
  if (code == BadWindow || code == BadDrawable) return "the window was closed from outside";
  return "the window system reported error " + std::to_string(code) + " on the window";
}

SdlVideo::SdlVideo() {
  announceApplicationId();
  catchWindowSystemErrors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoWindow(noVideoReason(SDL_GetError()));
  if (const std::optional<std::string> reason = windowlessReason()) {
    SDL_Quit();
    throw NoWindow(*reason);
  }
}

SdlVideo::~SdlVideo() {
  SDL_Quit();
}

}  // namespace pp
