// The window: the picture in a streaming texture, drawn at 4:3 and
// letterboxed in a resizable window, sharp or in whole multiples.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "console/host_options.h"
#include "console/letterbox.h"
#include "console/render.h"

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
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDestroy>;

class HostWindow {
 public:
  // Opens the window titled "PAWNS-PARADE"; SDL's video must be up. Throws
  // SdlError.
  explicit HostWindow(const HostOptions& options);

  // Turns video memory into the texture's pixels; the texture is made anew
  // only when the picture's size changes with the mode.
  void upload(const Segment& segment, ScreenMode mode, bool blink_visible);
  // Draws the texture into the window and shows it, without waiting for the
  // display's refresh. The finished picture is kept in `slot` (0 or 1).
  void present(int slot);
  // Shows the picture kept in `slot` again; false when there is none for
  // the window's present size.
  bool presentKept(int slot);
  void dropKept();
  // The notice drawn over the picture from the next present on; an empty
  // frame takes it away.
  void setNotice(const Frame& image);
  void toggleFullscreen();
  // The renderer lost its textures: the next upload makes them anew.
  void forgetTextures();

 private:
  void makePrescaled(Size size);
  void drawPicture(Size output);
  SDL_Texture* keptTexture(int slot, Size output);
  void drawNotice(Size output);

  SdlPtr<SDL_Window> window_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> picture_;
  PictureSize picture_size_{0, 0};
  // The nearest-neighbour pass of sharp scaling, drawn linearly to the window.
  SdlPtr<SDL_Texture> prescaled_;
  Size prescaled_size_{0, 0};
  bool prescaled_stale_ = true;
  // A blinking screen alternates between two pictures; both are kept once
  // finished, since the software renderer's last scaling pass costs most.
  SdlPtr<SDL_Texture> kept_[2];
  bool kept_valid_[2] = {false, false};
  Size kept_size_{0, 0};
  Scaling scaling_;
  Frame notice_image_;
  SdlPtr<SDL_Texture> notice_;  // made from notice_image_ when first drawn
};

}  // namespace pp
