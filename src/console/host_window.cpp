/*
 * Draws the console's video memory into a resizable SDL window. Pixels go from the segment into
 * picture_ by upload, then through an optional enlarged copy to the window by present, which also
 * stores the finished result in one of two slots for presentKept to show again. Flags record which
 * of these copies are out of date. Since upload does not invalidate the slots, the caller must
 * call dropKept when the picture itself changes. Most failed SDL calls on this path surface as
 * SdlError.
 */
#include "console/host_window.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/desktop_identity.h"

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

// A graphics card the renderer can reach through a DRM render node.
bool gpuAvailable() {
  // Render nodes are numbered from 128, so this tries renderD128 to renderD135. Both read and
  // write access are required, because a card the user may not open is no help to the renderer.
  for (int node = 128; node < 128 + kRenderNodes; ++node) {
    const std::string path = "/dev/dri/renderD" + std::to_string(node);
    if (access(path.c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

SDL_Renderer* makeRenderer(SDL_Window* window) {
  // No SDL_RENDERER_PRESENTVSYNC: a key must reach the screen at once.
  if (gpuAvailable()) {
    // A card that is present can still fail to give a renderer; control then falls through to the
    // software one.
    if (SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE))
      return renderer;
  }
  // Without a card, OpenGL would be a software rasterizer: several times the
  // CPU per picture and some 70 MiB more memory than SDL's own software
  // renderer drawing straight into the window (SDL_RENDER_DRIVER and
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose otherwise).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void reportFailure(const char* call) {
  std::fprintf(stderr, "pawns: %s: %s\n", call, SDL_GetError());
}

}  // namespace

// SDL's error text is read here, so the exception has to be built before another SDL call can
// replace it.
SdlError::SdlError(const std::string& call) : std::runtime_error(call + ": " + SDL_GetError()) {}

HostWindow::HostWindow(const HostOptions& options)
    : scaling_(options.integer_scaling ? Scaling::Integer : Scaling::Sharp) {
  // Both hints must be set before the window and renderer are created, as that is when SDL reads
  // them.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const WindowSize size = openingSize(options);
  std::fputs(size.note.c_str(), stderr);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.size.width, size.size.height, flags));
  if (!window_) throw SdlError("SDL_CreateWindow");
  setWindowIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), kScaleUnit.width / 2, kScaleUnit.height / 2);
  renderer_.reset(makeRenderer(window_.get()));
  if (!renderer_) throw SdlError("SDL_CreateRenderer");
  // Turns on the SDL_TEXTINPUT events from which the host loop takes typed characters.
  SDL_StartTextInput();
}

void HostWindow::upload(const Segment& segment, ScreenMode mode, bool blink_visible) {
  const PictureSize size = nativeSize(mode);
  if (!picture_ || !(picture_size_ == size)) {
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
    if (!picture_) throw SdlError("SDL_CreateTexture");
    SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
    picture_size_ = size;
  }
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(picture_.get(), nullptr, &pixels, &pitch_bytes) != 0)
    throw SdlError("SDL_LockTexture");
  // SDL gives the pitch in bytes and a row may be padded, so the row step is passed on in pixels:
  // 2560 bytes make 640 pixels of 4 bytes.
  renderInto(segment, mode, blink_visible, static_cast<Rgba*>(pixels),
             pitch_bytes / static_cast<int>(sizeof(Rgba)));
  SDL_UnlockTexture(picture_.get());
  // The enlarged copy still shows the old pixels; drawPicture redoes it when it next needs it.
  prescaled_stale_ = true;
}

void HostWindow::makePrescaled(Size size) {
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_TARGET, size.width, size.height));
  if (!prescaled_) throw SdlError("SDL_CreateTexture");
  SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  prescaled_size_ = size;
  prescaled_stale_ = true;
}

// Draws into whichever render target is current, the window or a kept texture. Sharp scaling takes
// two passes: a nearest-neighbour enlargement into prescaled_, then a linear copy to the target
// rectangle. When the two sizes agree, or the renderer cannot draw into textures, picture_ is
// copied directly.
void HostWindow::drawPicture(Size output) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* source = picture_.get();
  SDL_Rect target{};
  if (source != nullptr && output.width > 0 && output.height > 0) {
    const Placement placement =
        placePicture({picture_size_.width, picture_size_.height}, output, scaling_);
    target = {placement.target.x, placement.target.y, placement.target.width,
              placement.target.height};
    const bool linear_pass =
        !(placement.prescaled == Size{target.w, target.h}) && SDL_RenderTargetSupported(renderer);
    if (linear_pass) {
      if (!prescaled_ || !(prescaled_size_ == placement.prescaled))
        makePrescaled(placement.prescaled);
      if (prescaled_stale_) {
        // present may have made a kept texture the target. It is put back after this pass;
        // otherwise the rest would be drawn into the wrong place.
        SDL_Texture* kept = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, prescaled_.get()) != 0)
          throw SdlError("SDL_SetRenderTarget");
        SDL_RenderCopy(renderer, picture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer, kept);
        prescaled_stale_ = false;
      }
      source = prescaled_.get();
    }
  }
  // Clearing to black paints the letterbox bars, and the whole output when there is no picture
  // yet.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (source != nullptr && target.w > 0 && target.h > 0 &&
      SDL_RenderCopy(renderer, source, nullptr, &target) != 0)
    throw SdlError("SDL_RenderCopy");
}

// The texture that keeps the finished picture of `slot`, made for the
// window's size; nullptr when the renderer cannot draw into textures.
SDL_Texture* HostWindow::keptTexture(int slot, Size output) {
  if (!SDL_RenderTargetSupported(renderer_.get())) return nullptr;
  // Both slots share one size, so a resized window discards both textures, and each is made again
  // when its slot is next presented.
  if (!(kept_size_ == output)) {
    kept_[0].reset();
    kept_[1].reset();
    kept_size_ = output;
  }
  if (!kept_[slot]) {
    kept_[slot].reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                        SDL_TEXTUREACCESS_TARGET, output.width, output.height));
    if (!kept_[slot]) throw SdlError("SDL_CreateTexture");
  }
  return kept_[slot].get();
}

void HostWindow::present(int slot) {
  SDL_Renderer* renderer = renderer_.get();
  Size output{0, 0};
  if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0)
    throw SdlError("SDL_GetRendererOutputSize");
  SDL_Texture* kept = output.width > 0 && output.height > 0 ? keptTexture(slot, output) : nullptr;
  // The slot counts as valid again only after drawing has finished, so an exception on the way
  // cannot leave a half-drawn picture marked as usable. On the direct path it stays invalid, and
  // presentKept then returns false.
  kept_valid_[slot] = false;
  if (kept != nullptr && SDL_SetRenderTarget(renderer, kept) == 0) {
    drawPicture(output);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, kept, nullptr, nullptr);
    kept_valid_[slot] = true;
  } else {
    drawPicture(output);
  }
  // The notice goes on after the picture has been kept, so the slots never contain it and a new
  // notice does not spoil them.
  drawNotice(output);
  SDL_RenderPresent(renderer);
}

// Skips both upload and scaling. On false nothing has been shown, and the caller has to go through
// present instead.
bool HostWindow::presentKept(int slot) {
  Size output{0, 0};
  if (!kept_valid_[slot] ||
      SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height) != 0 ||
      !(output == kept_size_))
    return false;
  if (SDL_RenderCopy(renderer_.get(), kept_[slot].get(), nullptr, nullptr) != 0) return false;
  drawNotice(output);
  SDL_RenderPresent(renderer_.get());
  return true;
}

void HostWindow::dropKept() {
  kept_valid_[0] = false;
  kept_valid_[1] = false;
}

void HostWindow::setNotice(const Frame& image) {
  notice_image_ = image;
  // Only the texture is dropped here; drawNotice makes the new one when it is next called with a
  // non-empty image.
  notice_.reset();
}

// Over the picture's top left corner, in whole multiples of its pixels.
void HostWindow::drawNotice(Size output) {
  if (notice_image_.pixels.empty()) return;
  const Frame& image = notice_image_;
  if (!notice_) {
    notice_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, image.width, image.height));
    if (!notice_) throw SdlError("SDL_CreateTexture");
    // Blending lets the picture show through where the notice's pixels are transparent.
    SDL_SetTextureBlendMode(notice_.get(), SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(notice_.get(), nullptr, image.pixels.data(),
                      image.width * static_cast<int>(sizeof(Rgba)));
  }
  const Rect picture = letterbox(output);
  // Integer division rounds down, and the scale is at least 1. A picture 2.5 units high gives
  // scale 2 and a margin of 16 pixels.
  const int scale = std::max(1, picture.height / kScaleUnit.height);
  const int margin = 8 * scale;
  const SDL_Rect target{picture.x + margin, picture.y + margin, image.width * scale,
                        image.height * scale};
  if (SDL_RenderCopy(renderer_.get(), notice_.get(), nullptr, &target) != 0)
    throw SdlError("SDL_RenderCopy");
}

void HostWindow::toggleFullscreen() {
  // The state is read from the window rather than remembered here. If the switch fails, it is
  // reported and the window carries on as it was.
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    reportFailure("SDL_SetWindowFullscreen");
}

// The caller must upload again before the next present, or only black is drawn; the host loop
// forces this by resetting its record of what was uploaded. notice_image_ survives, so the notice
// returns by itself.
void HostWindow::forgetTextures() {
  picture_.reset();
  prescaled_.reset();
  prescaled_stale_ = true;
  kept_[0].reset();
  kept_[1].reset();
  notice_.reset();
  dropKept();
}

}  // namespace pp
