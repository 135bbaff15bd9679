// The report of a failed SDL call.
#include "window/sdl_handles.h"

namespace pp {

SdlError::SdlError(const std::string& call) : std::runtime_error(call + ": " + SDL_GetError()) {}

}  // namespace pp
