// Choosing the window's output path, and what both paths share.
#include "window/picture_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "window/options.h"
#include "window/surface_output.h"
#include "window/texture_output.h"

namespace pp {
namespace {

constexpr int kRenderNodes = 8;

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

// The window's overlays are drawn in whole multiples of their pixels, one for
// each 480 lines of the picture.
int overlayScale(const Rect& picture) {
  return std::max(1, picture.height / kScaleUnit.height);
}

}  // namespace

std::unique_ptr<PictureOutput> makePictureOutput(SDL_Window* window, Scaling scaling) {
  if (useRenderer()) return std::make_unique<TextureOutput>(window, scaling);
  return std::make_unique<SurfaceOutput>(window, scaling);
}

SDL_Rect noticePlace(const Frame& notice, Size output) {
  const Rect picture = letterbox(output);
  const int scale = overlayScale(picture);
  const int margin = 8 * scale;
  return {picture.x + margin, picture.y + margin, notice.width * scale, notice.height * scale};
}

SDL_Rect helpPlace(const Frame& help, Size output) {
  const Rect picture = letterbox(output);
  const int scale = overlayScale(picture);
  int width = help.width * scale;
  int height = help.height * scale;
  // A picture smaller than the box (a window below 640 x 480) gets it
  // shrunk to fit, rather than cut off at its edges.
  if (width > picture.width || height > picture.height) {
    if (static_cast<long>(width) * picture.height > static_cast<long>(height) * picture.width) {
      height = static_cast<int>(static_cast<long>(height) * picture.width / width);
      width = picture.width;
    } else {
      width = static_cast<int>(static_cast<long>(width) * picture.height / height);
      height = picture.height;
    }
  }
  return {picture.x + (picture.width - width) / 2, picture.y + (picture.height - height) / 2, width,
          height};
}

std::vector<PlacedOverlay> placeOverlays(const Overlays& overlays, Size output) {
  std::vector<PlacedOverlay> placed;
  if (!overlays.help.pixels.empty())
    placed.push_back({&overlays.help, helpPlace(overlays.help, output), 0});
  if (!overlays.notice.pixels.empty())
    placed.push_back({&overlays.notice, noticePlace(overlays.notice, output), 1});
  return placed;
}

}  // namespace pp
