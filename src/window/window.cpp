// The SDL window: the letterboxed picture, drawing only what changed.
#include "window/window.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/desktop_identity.h"
#include "window/display.h"

namespace pp {
namespace {

constexpr const char* kTitle = "PAWNS-PARADE";
constexpr int kRenderNodes = 8;

WindowSize openingSize(const HostOptions& options) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return chooseWindowSize(options.window_scale, {});
  return chooseWindowSize(options.window_scale, Size{usable.w, usable.h});
}

// Over the picture's top left corner, in whole multiples of its pixels.
SDL_Rect noticePlace(const Frame& image, Size output) {
  const Rect picture = letterbox(output);
  const int scale = std::max(1, picture.height / kScaleUnit.height);
  const int margin = 8 * scale;
  return {picture.x + margin, picture.y + margin, image.width * scale, image.height * scale};
}

// The notice blended over the window's pixels at `place`, clipped to them.
void blendNotice(const Frame& image, const SDL_Rect& place, SDL_Surface* pixels) {
  const int scale = place.w / image.width;
  auto* out = static_cast<std::uint32_t*>(pixels->pixels);
  const int pitch = pixels->pitch / 4;
  const SDL_PixelFormat& format = *pixels->format;
  for (int y = std::max(0, place.y); y < std::min(pixels->h, place.y + place.h); ++y) {
    for (int x = std::max(0, place.x); x < std::min(pixels->w, place.x + place.w); ++x) {
      const Rgba colour = image.at((x - place.x) / scale, (y - place.y) / scale);
      std::uint32_t& pixel = out[static_cast<std::ptrdiff_t>(y) * pitch + x];
      auto mix = [&](int shift, std::uint8_t over) {
        const std::uint32_t under = (pixel >> shift) & 0xff;
        return ((over * colour.a + under * (255 - colour.a)) / 255) << shift;
      };
      pixel = format.Amask | mix(format.Rshift, colour.r) | mix(format.Gshift, colour.g) |
              mix(format.Bshift, colour.b);
    }
  }
}

// A graphics card the renderer can reach through a DRM render node.
bool gpuAvailable() {
  for (int node = 128; node < 128 + kRenderNodes; ++node) {
    const std::string path = "/dev/dri/renderD" + std::to_string(node);
    if (access(path.c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

// A graphics card, or a renderer asked for by name in the environment.
bool useRenderer() {
  return gpuAvailable() || std::getenv("SDL_RENDER_DRIVER") != nullptr;
}

SDL_Rect sdlRect(const Rect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

PixelLayout layoutOf(const SDL_PixelFormat& format) {
  return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

void reportFailure(const char* call) {
  std::fprintf(stderr, "pawns: %s: %s\n", call, SDL_GetError());
}

}  // namespace

SdlError::SdlError(const std::string& call) : std::runtime_error(call + ": " + SDL_GetError()) {}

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
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Hidden until it is known who makes it full screen.
  if (options.fullscreen) flags |= SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.size.width, size.size.height, flags));
  if (!window_) throw SdlError("SDL_CreateWindow");
  if (options.fullscreen) {
    toggleFullscreen();
    SDL_ShowWindow(window_.get());
  }
  setWindowIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), kScaleUnit.width / 2, kScaleUnit.height / 2);
  if (useRenderer()) {
    // No SDL_RENDERER_PRESENTVSYNC: a key must reach the screen at once.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) throw SdlError("SDL_CreateRenderer");
  }
  SDL_StartTextInput();
}

HostWindow::~HostWindow() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

void HostWindow::show(const Frame& picture, const std::vector<Rect>& changed, bool whole) {
  // A notice that came or went is drawn with the whole picture.
  whole = whole || notice_stale_;
  notice_stale_ = false;
  if (!whole && changed.empty()) return;
  if (renderer_)
    showWithRenderer(picture, changed, whole);
  else
    showOnSurface(picture, changed, whole);
}

void HostWindow::showOnSurface(const Frame& picture, const std::vector<Rect>& changed, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) throw SdlError("SDL_GetWindowSurface");
  if (fitScaler(surface, {picture.width, picture.height})) whole = true;
  SDL_Surface* pixels = drawingSurface(surface);
  std::vector<SDL_Rect> regions = scaleInto(pixels, picture, changed, whole);
  if (pixels == staging_)
    for (SDL_Rect& region : regions) SDL_BlitSurface(staging_, &region, surface, &region);
  if (SDL_UpdateWindowSurfaceRects(window_.get(), regions.data(),
                                   static_cast<int>(regions.size())) != 0)
    throw SdlError("SDL_UpdateWindowSurfaceRects");
}

bool HostWindow::fitScaler(SDL_Surface* surface, Size picture) {
  const Size window{surface->w, surface->h};
  if (surface == surface_ && scaler_ && scaler_->window() == window &&
      scaler_->picture() == picture)
    return false;
  const bool shrunk =
      scaler_ && static_cast<long>(window.width) * window.height <
                     static_cast<long>(scaler_->window().width) * scaler_->window().height;
  scaler_.emplace(picture, window, scaling_);
  surface_ = surface;
  // The allocator may hold on to the pages of a larger window's buffers;
  // a window made smaller gives them back.
  if (shrunk) malloc_trim(0);
  return true;
}

SDL_Surface* HostWindow::drawingSurface(SDL_Surface* surface) {
  if (surface->format->BytesPerPixel == 4) return surface;
  if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (staging_ == nullptr) throw SdlError("SDL_CreateRGBSurfaceWithFormat");
  }
  return staging_;
}

std::vector<SDL_Rect> HostWindow::scaleInto(SDL_Surface* pixels, const Frame& picture,
                                            const std::vector<Rect>& changed, bool whole) {
  const Size window{pixels->w, pixels->h};
  std::vector<SDL_Rect> regions;
  if (whole) {
    SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
    regions.push_back({0, 0, window.width, window.height});
  }
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) throw SdlError("SDL_LockSurface");
  auto scale = [&](Rect region) {
    scaler_->scale(picture.pixels.data(), region, static_cast<std::uint32_t*>(pixels->pixels),
                   pixels->pitch / 4, layoutOf(*pixels->format));
  };
  if (whole) {
    scale(scaler_->target());
  } else {
    for (const Rect& change : changed) {
      const Rect region = scaler_->windowRegion(change);
      if (region.width <= 0 || region.height <= 0) continue;
      scale(region);
      regions.push_back(sdlRect(region));
    }
  }
  if (!notice_image_.pixels.empty() && !regions.empty()) {
    const SDL_Rect place = noticePlace(notice_image_, window);
    blendNotice(notice_image_, place, pixels);
    if (!whole) regions.push_back(place);
  }
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  return regions;
}

void HostWindow::makePrescaled(Size size) {
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_TARGET, size.width, size.height));
  if (!prescaled_) throw SdlError("SDL_CreateTexture");
  SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  prescaled_size_ = size;
}

bool HostWindow::fitPictureTexture(Size size) {
  if (picture_ && picture_size_ == size) return false;
  picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                   SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
  if (!picture_) throw SdlError("SDL_CreateTexture");
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  picture_size_ = size;
  return true;
}

void HostWindow::uploadPicture(const Frame& picture, const std::vector<Rect>& regions) {
  for (const Rect& region : regions) {
    const SDL_Rect area = sdlRect(region);
    const Rgba* first =
        picture.pixels.data() + static_cast<std::ptrdiff_t>(region.y) * picture.width + region.x;
    if (SDL_UpdateTexture(picture_.get(), &area, first, picture.width * 4) != 0)
      throw SdlError("SDL_UpdateTexture");
  }
}

void HostWindow::prescale(const std::vector<Rect>& regions, Size picture) {
  SDL_Renderer* renderer = renderer_.get();
  if (SDL_SetRenderTarget(renderer, prescaled_.get()) != 0) throw SdlError("SDL_SetRenderTarget");
  const int across = prescaled_size_.width / picture.width;
  const int down = prescaled_size_.height / picture.height;
  for (const Rect& region : regions) {
    const SDL_Rect from = sdlRect(region);
    const SDL_Rect to{region.x * across, region.y * down, region.width * across,
                      region.height * down};
    SDL_RenderCopy(renderer, picture_.get(), &from, &to);
  }
  SDL_SetRenderTarget(renderer, nullptr);
}

void HostWindow::showWithRenderer(const Frame& picture, const std::vector<Rect>& changed,
                                  bool whole) {
  SDL_Renderer* renderer = renderer_.get();
  const Size size{picture.width, picture.height};
  if (fitPictureTexture(size)) whole = true;
  Size output{0, 0};
  if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0)
    throw SdlError("SDL_GetRendererOutputSize");
  if (output.width <= 0 || output.height <= 0) return;
  const Placement placement = placePicture({size.width, size.height}, output, scaling_);
  const SDL_Rect target = sdlRect(placement.target);
  const bool linear_pass =
      !(placement.prescaled == Size{target.w, target.h}) && SDL_RenderTargetSupported(renderer);
  if (linear_pass && (!prescaled_ || !(prescaled_size_ == placement.prescaled))) {
    makePrescaled(placement.prescaled);
    whole = true;
  }
  const std::vector<Rect> regions =
      whole ? std::vector<Rect>{{0, 0, size.width, size.height}} : changed;
  uploadPicture(picture, regions);
  SDL_Texture* source = picture_.get();
  if (linear_pass) {
    prescale(regions, {size.width, size.height});
    source = prescaled_.get();
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (SDL_RenderCopy(renderer, source, nullptr, &target) != 0) throw SdlError("SDL_RenderCopy");
  drawNotice(output);
  SDL_RenderPresent(renderer);
}

void HostWindow::setNotice(const Frame& image) {
  notice_image_ = image;
  notice_.reset();
  notice_stale_ = true;
}

void HostWindow::drawNotice(Size output) {
  if (notice_image_.pixels.empty()) return;
  const Frame& image = notice_image_;
  if (!notice_) {
    notice_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, image.width, image.height));
    if (!notice_) throw SdlError("SDL_CreateTexture");
    SDL_SetTextureBlendMode(notice_.get(), SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(notice_.get(), nullptr, image.pixels.data(),
                      image.width * static_cast<int>(sizeof(Rgba)));
  }
  const SDL_Rect target = noticePlace(image, output);
  if (SDL_RenderCopy(renderer_.get(), notice_.get(), nullptr, &target) != 0)
    throw SdlError("SDL_RenderCopy");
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

void HostWindow::forgetTextures() {
  picture_.reset();
  prescaled_.reset();
  notice_.reset();
  scaler_.reset();
}

}  // namespace pp
