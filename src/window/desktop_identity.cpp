// The window's application id and icon for the desktop.
#include "window/desktop_identity.h"

#include <png.h>

#include <cstddef>
#include <cstdlib>

#include "console/render.h"
#include "window/sdl_handles.h"

namespace pp {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

namespace {

// The icon built into the program, 64 x 64; empty if it cannot be decoded.
Frame windowIconImage() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPng_size)) return {};
  // Whatever the PNG holds, libpng converts it to bytes in R, G, B, A order, which
  // SDL_PIXELFORMAT_RGBA32 in setWindowIcon() has to match.
  image.format = PNG_FORMAT_RGBA;
  Frame frame;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  // A row stride of 0 means rows without padding: 64 pixels of 4 bytes make 256 bytes, the pitch
  // setWindowIcon() passes.
  if (!png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return frame;
}

}  // namespace

void announceApplicationId() {
  setenv("SDL_VIDEO_X11_WMCLASS", PP_APP_ID, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", PP_APP_ID, 0);
}

void setWindowIcon(SDL_Window* window) {
  Frame icon = windowIconImage();
  if (icon.pixels.empty()) return;
  // The surface borrows the pixels instead of copying them, so icon has to outlive it: declared
  // first, it is destroyed last. SDL_SetWindowIcon() takes its own copy, so both may go on return.
  const SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * static_cast<int>(sizeof(Rgba)),
      SDL_PIXELFORMAT_RGBA32));
  if (!surface) return;
  SDL_SetWindowIcon(window, surface.get());
}

}  // namespace pp
