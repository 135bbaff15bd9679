// SDL's objects as handles that destroy what they hold, and the error of a
// failed SDL call: the one home of both for the window's files.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace pp {

// A failed SDL call: the call and SDL's own error.
class SdlError : public std::runtime_error {
 public:
  explicit SdlError(const std::string& call);
};

struct SdlDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDestroy>;

}  // namespace pp
