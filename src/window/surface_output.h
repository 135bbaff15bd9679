// The window's picture without a graphics card: scaled by our own code into
// the window's surface, one changed region at a time.
#pragma once

#include <optional>

#include "window/picture_output.h"
#include "window/picture_scaler.h"
#include "window/sdl_handles.h"

namespace pp {

class SurfaceOutput : public PictureOutput {
 public:
  SurfaceOutput(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling) {}

  void show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
            const Overlays& overlays) override;
  void showAgain() override;
  void forget() override { scaler_.reset(); }

 private:
  // The scaler made anew when the window's pixels or a size changed: true
  // when it was.
  bool fitScaler(SDL_Surface* surface, Size picture);
  // What is scaled into: the window's own pixels, or a 32-bit copy of them.
  SDL_Surface* drawingSurface(SDL_Surface* surface);
  // The picture's regions scaled into `pixels`, the overlays over them;
  // gives the window's regions to send.
  std::vector<SDL_Rect> scaleInto(SDL_Surface* pixels, const Frame& picture,
                                  const std::vector<Rect>& changed, bool whole,
                                  const Overlays& overlays);

  SDL_Window* window_;
  Scaling scaling_;
  std::optional<PictureScaler> scaler_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen
  // A 32-bit copy of the window's pixels, when the window's own are not.
  SdlPtr<SDL_Surface> staging_;
};

}  // namespace pp
