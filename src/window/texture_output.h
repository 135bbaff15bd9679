// The window's picture with a graphics card: a streaming texture of the
// native picture, scaled by the card (sharp: nearest-neighbour to a whole
// multiple in a texture of its own, then linear to the window).
#pragma once

#include <optional>

#include "window/picture_output.h"
#include "window/sdl_handles.h"

namespace pp {

class TextureOutput : public PictureOutput {
 public:
  // Throws SdlError.
  TextureOutput(SDL_Window* window, Scaling scaling);

  void show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
            const Frame& notice) override;
  void showAgain() override;
  void noticeChanged() override {
    notice_.reset();
    composed_.reset();
  }
  void forget() override;

 private:
  // What the window's picture is drawn from, kept to draw it again.
  struct Composed {
    SDL_Texture* source;
    SDL_Rect target;
    std::optional<SDL_Rect> notice;
  };

  // The streaming texture made anew for a picture of another size: true when
  // it was.
  bool fitPictureTexture(Size size);
  void uploadPicture(const Frame& picture, const std::vector<Rect>& regions);
  // The nearest-neighbour pass of `regions` into the prescaled texture.
  void prescale(const std::vector<Rect>& regions, Size picture);
  void makePrescaled(Size size);
  // Where the notice goes, its texture made when first drawn; nullopt for
  // no notice.
  std::optional<SDL_Rect> placeNotice(const Frame& notice, Size output);
  void present(const Composed& composed);

  Scaling scaling_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> picture_;
  Size picture_size_{0, 0};
  // The nearest-neighbour pass of sharp scaling, drawn linearly to the window.
  SdlPtr<SDL_Texture> prescaled_;
  Size prescaled_size_{0, 0};
  SdlPtr<SDL_Texture> notice_;  // made from the notice when first drawn
  std::optional<Composed> composed_;
};

}  // namespace pp
