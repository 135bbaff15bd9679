// The SDL window: the letterboxed picture, drawing only what changed.
#include "window/window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "window/desktop_identity.h"
#include "window/display.h"

namespace pp {
namespace {

constexpr const char* kTitle = "PAWNS-PARADE";

WindowSize openingSize(const HostOptions& options) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return chooseWindowSize(options.window_scale, {});
  return chooseWindowSize(options.window_scale, Size{usable.w, usable.h});
}

void reportFailure(const char* call) {
  std::fprintf(stderr, "pawns: %s: %s\n", call, SDL_GetError());
}

}  // namespace

HostWindow::HostWindow(const HostOptions& options)
    : scaling_(options.integer_scaling ? Scaling::Integer : Scaling::Sharp) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Without a card, OpenGL would be a software rasterizer: several times the
  // CPU per picture and some 70 MiB more memory than drawing straight into
  // the window's pixels.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const WindowSize size = openingSize(options);
  std::fputs(size.note.c_str(), stderr);
  // Hidden until it has its first picture to show (and it is known who
  // makes it full screen).
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.size.width, size.size.height, flags));
  if (!window_) throw SdlError("SDL_CreateWindow");
  if (options.fullscreen) toggleFullscreen();
  setWindowIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), kScaleUnit.width / 2, kScaleUnit.height / 2);
  output_ = makePictureOutput(window_.get(), scaling_);
  SDL_StartTextInput();
}

void HostWindow::reveal() {
  SDL_ShowWindow(window_.get());
  output_->showAgain();
}

void HostWindow::show(const Frame& picture, const std::vector<Rect>& changed, bool whole) {
  // An overlay that came or went is drawn with the whole picture.
  whole = whole || overlays_stale_;
  overlays_stale_ = false;
  if (!whole && changed.empty()) return;
  output_->show(picture, changed, whole, overlays_);
}

void HostWindow::setNotice(const Frame& image) {
  overlays_.notice = image;
  output_->overlaysChanged();
  overlays_stale_ = true;
}

void HostWindow::setHelp(const Frame& image) {
  overlays_.help = image;
  output_->overlaysChanged();
  overlays_stale_ = true;
}

void HostWindow::toggleFullscreen() {
  if (windowed_) {
    leaveOwnFullscreen();
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Asked of nobody, SDL's request would leave the window as it is, believe
  // it full screen and draw for the whole screen, after waiting for a change
  // that never comes.
  if (!full && !windowManagerRuns(window_.get())) {
    enterOwnFullscreen();
    return;
  }
  if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    reportFailure("SDL_SetWindowFullscreen");
}

void HostWindow::enterOwnFullscreen() {
  SDL_Window* window = window_.get();
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) {
    reportFailure("SDL_GetDisplayBounds");
    return;
  }
  SDL_Rect was{};
  SDL_GetWindowPosition(window, &was.x, &was.y);
  SDL_GetWindowSize(window, &was.w, &was.h);
  windowed_ = was;
  SDL_SetWindowPosition(window, screen.x, screen.y);
  SDL_SetWindowSize(window, screen.w, screen.h);
}

void HostWindow::leaveOwnFullscreen() {
  const SDL_Rect was = *windowed_;
  windowed_.reset();
  SDL_SetWindowSize(window_.get(), was.w, was.h);
  SDL_SetWindowPosition(window_.get(), was.x, was.y);
}

std::optional<PicturePoint> HostWindow::pictureAt(int x, int y, Size picture) const {
  Size points{0, 0};
  Size pixels{0, 0};
  SDL_GetWindowSize(window_.get(), &points.width, &points.height);
  SDL_GetWindowSizeInPixels(window_.get(), &pixels.width, &pixels.height);
  if (points.width <= 0 || points.height <= 0) return {};
  // On a screen of high density a point of the mouse is several pixels.
  const int pixel_x = static_cast<int>(static_cast<long>(x) * pixels.width / points.width);
  const int pixel_y = static_cast<int>(static_cast<long>(y) * pixels.height / points.height);
  return pp::pictureAt(placePicture(picture, pixels, scaling_).target, picture, pixel_x, pixel_y);
}

void HostWindow::forgetTextures() {
  output_->forget();
}

}  // namespace pp
