// Scaling the picture into the window's surface and sending the changed
// regions to the screen.
#include "window/surface_output.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>

namespace pp {
namespace {

// An overlay blended over the window's pixels at `place`, clipped to them;
// each of the window's pixels takes the overlay's pixel under it.
void blendOverlay(const Frame& image, const SDL_Rect& place, SDL_Surface* pixels) {
  if (place.w <= 0 || place.h <= 0) return;
  auto* out = static_cast<std::uint32_t*>(pixels->pixels);
  const int pitch = pixels->pitch / 4;
  const SDL_PixelFormat& format = *pixels->format;
  // Starting at max(0, place) cuts off what lies outside the window without moving the rest: with
  // place.x = -10 the loop begins at x = 0, which takes the overlay's pixel for offset 10.
  for (int y = std::max(0, place.y); y < std::min(pixels->h, place.y + place.h); ++y) {
    for (int x = std::max(0, place.x); x < std::min(pixels->w, place.x + place.w); ++x) {
      // The product comes before the division so that the integers keep their precision. An image
      // 100 wide placed 200 wide gives column 75 at offset 150, and the last offset, 199, still
      // gives 99, inside the image.
      const Rgba colour =
          image.at((x - place.x) * image.width / place.w, (y - place.y) * image.height / place.h);
      std::uint32_t& pixel = out[static_cast<std::ptrdiff_t>(y) * pitch + x];
      auto mix = [&](int shift, std::uint8_t over) {
        const std::uint32_t under = (pixel >> shift) & 0xff;
        // A weighted mean that cannot pass 255, so the shifted value stays in its own byte and the
        // channels can be joined with |. For 200 at alpha 128 over 100: (200 * 128 + 100 * 127) /
        // 255 = 150.
        return ((over * colour.a + under * (255 - colour.a)) / 255) << shift;
      };
      pixel = format.Amask | mix(format.Rshift, colour.r) | mix(format.Gshift, colour.g) |
              mix(format.Bshift, colour.b);
    }
  }
}

PixelLayout layoutOf(const SDL_PixelFormat& format) {
  return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

}  // namespace

void SurfaceOutput::show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
                         const Overlays& overlays) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) throw SdlError("SDL_GetWindowSurface");
  // This must come before scaleInto(), which uses scaler_ without a check. A scaler just made has
  // drawn nothing into these pixels, so the changed regions alone would not do.
  if (fitScaler(surface, {picture.width, picture.height})) whole = true;
  SDL_Surface* pixels = drawingSurface(surface);
  std::vector<SDL_Rect> regions = scaleInto(pixels, picture, changed, whole, overlays);
  // Scaling into the staging copy leaves the window untouched; the blit carries just these regions
  // over and converts them to the window's pixel format.
  if (pixels == staging_.get())
    for (SDL_Rect& region : regions) SDL_BlitSurface(pixels, &region, surface, &region);
  if (SDL_UpdateWindowSurfaceRects(window_, regions.data(), static_cast<int>(regions.size())) != 0)
    throw SdlError("SDL_UpdateWindowSurfaceRects");
}

// Nothing is scaled here: the window's surface still holds the last picture, also when it came
// through the staging copy.
void SurfaceOutput::showAgain() {
  if (SDL_UpdateWindowSurface(window_) != 0) throw SdlError("SDL_UpdateWindowSurface");
}

// The surface's address is compared as well as its size, because SDL can replace the surface and
// the new one lacks the old picture. After forget() there is no scaler, so the next call makes one
// and the whole picture is drawn.
bool SurfaceOutput::fitScaler(SDL_Surface* surface, Size picture) {
  const Size window{surface->w, surface->h};
  if (surface == surface_ && scaler_ && scaler_->window() == window &&
      scaler_->picture() == picture)
    return false;
  // Worked out before emplace() destroys the old scaler and its size with it. The areas decide:
  // 800 x 600 after 1024 x 768 is 480000 against 786432 and counts as shrunk.
  const bool shrunk =
      scaler_ && static_cast<long>(window.width) * window.height <
                     static_cast<long>(scaler_->window().width) * scaler_->window().height;
  scaler_.emplace(picture, window, scaling_);
  surface_ = surface;
  // The allocator may hold on to the pages of a larger window's buffers;
  // a window made smaller gives them back.
  if (shrunk) malloc_trim(0);
  return true;
}

SDL_Surface* SurfaceOutput::drawingSurface(SDL_Surface* surface) {
  // The scaler and the overlays write whole 32-bit words, so a surface with another pixel size,
  // such as 16 bits, needs the copy.
  if (surface->format->BytesPerPixel == 4) return surface;
  // The copy is kept while its size fits, since later calls redraw only the changed regions and
  // rely on the rest being there.
  if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!staging_) throw SdlError("SDL_CreateRGBSurfaceWithFormat");
  }
  return staging_.get();
}

std::vector<SDL_Rect> SurfaceOutput::scaleInto(SDL_Surface* pixels, const Frame& picture,
                                               const std::vector<Rect>& changed, bool whole,
                                               const Overlays& overlays) {
  const Size window{pixels->w, pixels->h};
  std::vector<SDL_Rect> regions;
  if (whole) {
    // Black for the borders that the scaler's target leaves free; regions drawn later do not touch
    // them.
    SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
    // This one region covers the window, so neither changes nor overlays are added to the list
    // below.
    regions.push_back({0, 0, window.width, window.height});
  }
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) throw SdlError("SDL_LockSurface");
  auto scale = [&](Rect region) {
    // The pitch is handed over in pixels, not bytes, and the channel order is read from the
    // surface, as it differs between systems.
    scaler_->scale(picture.pixels.data(), region, static_cast<std::uint32_t*>(pixels->pixels),
                   pixels->pitch / 4, layoutOf(*pixels->format));
  };
  if (whole) {
    scale(scaler_->target());
  } else {
    for (const Rect& change : changed) {
      const Rect region = scaler_->windowRegion(change);
      if (region.width <= 0 || region.height <= 0) continue;
      scale(region);
      regions.push_back(sdlRect(region));
    }
  }
  // Overlays go on after the scaling, which would paint over them. With no region scaled, the
  // pixels stay as they are and nothing is sent.
  if (!regions.empty()) {
    for (const PlacedOverlay& overlay : placeOverlays(overlays, window)) {
      blendOverlay(*overlay.image, overlay.place, pixels);
      // Blending touches the overlay's full place, which may reach beyond the changed regions, so
      // it is sent too.
      if (!whole) regions.push_back(overlay.place);
    }
  }
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
  return regions;
}

}  // namespace pp
