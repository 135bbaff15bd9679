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

}  // namespace

std::unique_ptr<PictureOutput> makePictureOutput(SDL_Window* window, Scaling scaling) {
  if (useRenderer()) return std::make_unique<TextureOutput>(window, scaling);
  return std::make_unique<SurfaceOutput>(window, scaling);
}

SDL_Rect noticePlace(const Frame& notice, Size output) {
  const Rect picture = letterbox(output);
  const int scale = std::max(1, picture.height / kScaleUnit.height);
  const int margin = 8 * scale;
  return {picture.x + margin, picture.y + margin, notice.width * scale, notice.height * scale};
}

}  // namespace pp
