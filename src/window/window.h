// The window: the picture drawn at 4:3 and letterboxed in a resizable
// window, sharp or in whole multiples; only what changed is drawn again.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/letterbox.h"
#include "console/render.h"
#include "window/options.h"
#include "window/picture_scaler.h"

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
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Shows `picture`, scaling and sending to the screen only its `changed`
  // regions (where it differs from the picture shown before); the whole when
  // `whole`, and whenever the picture's or the window's size changed. Does
  // not wait for the display's refresh.
  void show(const Frame& picture, const std::vector<Rect>& changed, bool whole);
  // The notice drawn over the picture from the next picture on; an empty
  // frame takes it away.
  void setNotice(const Frame& image);
  // Through the window manager; with none, the window's own move and
  // resize to the screen and back.
  void toggleFullscreen();
  // The renderer lost its textures: the next picture is drawn whole.
  void forgetTextures();

 private:
  // Without a graphics card: our own scaling into the window's pixels.
  void showOnSurface(const Frame& picture, const std::vector<Rect>& changed, bool whole);
  // With one: the picture in a streaming texture, scaled by the card.
  void showWithRenderer(const Frame& picture, const std::vector<Rect>& changed, bool whole);
  // The scaler made anew when the window's pixels or a size changed: true
  // when it was.
  bool fitScaler(SDL_Surface* surface, Size picture);
  // What is scaled into: the window's own pixels, or a 32-bit copy of them.
  SDL_Surface* drawingSurface(SDL_Surface* surface);
  // The picture's regions scaled into `pixels`, the notice over them; gives
  // the window's regions to send.
  std::vector<SDL_Rect> scaleInto(SDL_Surface* pixels, const Frame& picture,
                                  const std::vector<Rect>& changed, bool whole);
  // The streaming texture made anew for a picture of another size: true when
  // it was.
  bool fitPictureTexture(Size size);
  void uploadPicture(const Frame& picture, const std::vector<Rect>& regions);
  // The nearest-neighbour pass of `regions` into the prescaled texture.
  void prescale(const std::vector<Rect>& regions, Size picture);
  void makePrescaled(Size size);
  void drawNotice(Size output);
  void enterOwnFullscreen();
  void leaveOwnFullscreen();

  SdlPtr<SDL_Window> window_;
  // Where the window was before a full screen of its own.
  std::optional<SDL_Rect> windowed_;
  Scaling scaling_;
  // The software path.
  std::optional<PictureScaler> scaler_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last seen
  // A 32-bit copy of the window's pixels, when the window's own are not.
  SDL_Surface* staging_ = nullptr;
  // The accelerated path.
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> picture_;
  Size picture_size_{0, 0};
  // The nearest-neighbour pass of sharp scaling, drawn linearly to the window.
  SdlPtr<SDL_Texture> prescaled_;
  Size prescaled_size_{0, 0};
  Frame notice_image_;
  SdlPtr<SDL_Texture> notice_;  // made from notice_image_ when first drawn
  bool notice_stale_ = false;
};

}  // namespace pp
