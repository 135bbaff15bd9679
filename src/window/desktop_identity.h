// How the window makes itself known to the desktop: the application id as
// its class (X11 WM_CLASS, the Wayland app id), matching the launcher's
// StartupWMClass, and the game's icon on the window.
#pragma once

#include <SDL_video.h>

namespace pp {

// Names the window's class; SDL reads it when the video starts, so this comes
// before SDL_Init. A class already set in the environment is kept.
void announceApplicationId();

// Gives the window the icon a task bar or dock shows.
void setWindowIcon(SDL_Window* window);

}  // namespace pp
