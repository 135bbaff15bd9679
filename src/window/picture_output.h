// Where the window's picture goes: through the renderer's textures when there
// is a graphics card, else scaled by our own code into the window's surface.
// The window uses either through this one interface.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "console/letterbox.h"
#include "console/render.h"

namespace pp {

// What the window draws over the picture and never into video memory, so
// neither the programs nor a screenshot see it: the help in the middle, a
// notice over its top left corner. An empty frame is none.
struct Overlays {
  Frame help;
  Frame notice;
};

// An overlay where it goes in the window; `slot` 0 is the help, 1 the notice.
struct PlacedOverlay {
  const Frame* image;
  SDL_Rect place;
  int slot;
};

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // Shows `picture`, sending to the screen only its `changed` regions; the
  // whole when `whole`, and whenever the picture's or the window's size
  // changed. The `overlays` are drawn over it. Throws SdlError.
  virtual void show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
                    const Overlays& overlays) = 0;
  // Sends the picture last shown to the screen again, as it is: the window
  // was hidden when it was drawn. Throws SdlError.
  virtual void showAgain() = 0;
  // An overlay is another from now on.
  virtual void overlaysChanged() {}
  // What was made for the pictures before is lost (the renderer's textures):
  // the next picture is drawn whole.
  virtual void forget() = 0;
};

// With a graphics card, or a renderer asked for by name in the environment:
// the texture path. Throws SdlError.
std::unique_ptr<PictureOutput> makePictureOutput(SDL_Window* window, Scaling scaling);

// Where the notice goes over the picture in an `output` of that size: over the
// picture's top left corner, in whole multiples of its pixels.
SDL_Rect noticePlace(const Frame& notice, Size output);
// Where the help goes: in the middle of the picture, at the notice's scale;
// shrunk to fit a picture smaller than it.
SDL_Rect helpPlace(const Frame& help, Size output);
// The overlays there are, where they go, in the order they are drawn.
std::vector<PlacedOverlay> placeOverlays(const Overlays& overlays, Size output);

inline SDL_Rect sdlRect(const Rect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace pp
