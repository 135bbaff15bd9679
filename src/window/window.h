// The window: the picture drawn at 4:3 and letterboxed in a resizable
// window, sharp or in whole multiples; only what changed is drawn again.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "console/letterbox.h"
#include "console/render.h"
#include "window/clicks.h"
#include "window/options.h"
#include "window/picture_output.h"
#include "window/sdl_handles.h"

namespace pp {

class HostWindow {
 public:
  // Opens the window titled "PAWNS-PARADE", hidden until reveal(); SDL's
  // video must be up. Throws SdlError.
  explicit HostWindow(const HostOptions& options);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Puts the window on the screen with the picture last shown in it, which
  // was drawn while the window was hidden. Throws SdlError.
  void reveal();

  // Shows `picture`, scaling and sending to the screen only its `changed`
  // regions (where it differs from the picture shown before); the whole when
  // `whole`, and whenever the picture's or the window's size changed. Does
  // not wait for the display's refresh.
  void show(const Frame& picture, const std::vector<Rect>& changed, bool whole);
  // The notice drawn over the picture from the next picture on; an empty
  // frame takes it away.
  void setNotice(const Frame& image);
  // The same for the help.
  void setHelp(const Frame& image);
  // Through the window manager; with none, the window's own move and
  // resize to the screen and back.
  void toggleFullscreen();
  // The renderer lost its textures: the next picture is drawn whole.
  void forgetTextures();
  // The pixel of a native picture of size `picture` under the window's point
  // (`x`, `y`), as SDL's mouse events give it; nullopt beside the picture.
  std::optional<PicturePoint> pictureAt(int x, int y, Size picture) const;

 private:
  void enterOwnFullscreen();
  void leaveOwnFullscreen();

  SdlPtr<SDL_Window> window_;
  // Where the window was before a full screen of its own.
  std::optional<SDL_Rect> windowed_;
  Scaling scaling_;
  // The renderer's texture path or the window-surface path.
  std::unique_ptr<PictureOutput> output_;
  Overlays overlays_;
  bool overlays_stale_ = false;
};

}  // namespace pp
