// The window's picture with a graphics card: a streaming texture of the
// native picture, scaled by the card (sharp: nearest-neighbour to a whole
// multiple in a texture of its own, then linear to the window).
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "window/picture_output.h"
#include "window/sdl_handles.h"

namespace pp {

class TextureOutput : public PictureOutput {
 public:
  // Throws SdlError.
  TextureOutput(SDL_Window* window, Scaling scaling);

  void show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
            const Overlays& overlays) override;
  void showAgain() override;
  void overlaysChanged() override;
  void forget() override;

 private:
  // What the window's picture is drawn from, kept to draw it again.
  struct Composed {
    SDL_Texture* source;
    SDL_Rect target;
    std::vector<std::pair<int, SDL_Rect>> overlays;  // by slot, where each goes
  };

  // The streaming texture made anew for a picture of another size: true when
  // it was.
  bool fitPictureTexture(Size size);
  void uploadPicture(const Frame& picture, const std::vector<Rect>& regions);
  // The nearest-neighbour pass of `regions` into the prescaled texture.
  void prescale(const std::vector<Rect>& regions, Size picture);
  void makePrescaled(Size size);
  // Where the overlays go, the texture of each made when first drawn.
  std::vector<std::pair<int, SDL_Rect>> placeOverlays(const Overlays& overlays, Size output);
  void present(const Composed& composed);

  Scaling scaling_;
  SdlPtr<SDL_Renderer> renderer_;
  SdlPtr<SDL_Texture> picture_;
  Size picture_size_{0, 0};
  // The nearest-neighbour pass of sharp scaling, drawn linearly to the window.
  SdlPtr<SDL_Texture> prescaled_;
  Size prescaled_size_{0, 0};
  // Made from each overlay when first drawn, by its slot.
  std::array<SdlPtr<SDL_Texture>, 2> overlays_;
  std::optional<Composed> composed_;
};

}  // namespace pp
