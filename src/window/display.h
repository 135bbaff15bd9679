// The display the window goes to: which of SDL's video drivers show the game
// at all, why no window could be opened, and a window that the window system
// lost from under us (destroyed from outside).
#pragma once

#include <SDL.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace pp {

// No window could be opened, and why.
class NoWindow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SDL's video for the lifetime of this object. Only a driver that shows the
// game will do: the others would run it unseen, waiting for keys that cannot
// come. Throws NoWindow.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// Set only by tests and benchmarks that run the host with a driver that shows
// no window (SDL's offscreen or dummy driver).
inline constexpr const char* kWindowlessVariable = "PAWNS_WINDOWLESS_FOR_TESTS";

// After SDL's video is up: nullopt when its driver shows the game, else why
// no window could be opened.
std::optional<std::string> windowlessReason();
// Why SDL's video could not be started at all, from its error and from the
// environment it looked at.
std::string noVideoReason(const std::string& sdl_error);

// Whether a window manager looks after `window`'s display: on X, one that
// says so on the root window. Without one, full screen is the window's own
// move and resize, since nobody would act on SDL's request. True for any
// other window system.
bool windowManagerRuns(SDL_Window* window);

// Before SDL's video starts: turns the X window system's errors from a report
// that ends the process into a note the host reads with
// windowSystemTrouble().
void catchWindowSystemErrors();
// What the window system reported since, in one line; nullopt while all is
// well.
std::optional<std::string> windowSystemTrouble();

}  // namespace pp
