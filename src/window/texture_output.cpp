// The picture through the renderer's textures: uploaded where it changed,
// prescaled, then drawn linearly to the window with the notice over it.
#include "window/texture_output.h"

namespace pp {

// Index -1 takes the first driver that supports the flags. Render targets are asked for because
// prescale() draws into a texture.
TextureOutput::TextureOutput(SDL_Window* window, Scaling scaling) : scaling_(scaling) {
  // No SDL_RENDERER_PRESENTVSYNC: a key must reach the screen at once.
  renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) throw SdlError("SDL_CreateRenderer");
}

void TextureOutput::makePrescaled(Size size) {
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_TARGET, size.width, size.height));
  if (!prescaled_) throw SdlError("SDL_CreateTexture");
  // Linear, because this texture is drawn at a size that is not its own in the last step.
  SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  // Noted only after the texture exists, so a failed creation does not leave a size that was never
  // made.
  prescaled_size_ = size;
}

// Returns true when the texture is new: its content is then undefined, and the caller has to
// upload the whole picture.
bool TextureOutput::fitPictureTexture(Size size) {
  if (picture_ && picture_size_ == size) return false;
  picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                   SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
  if (!picture_) throw SdlError("SDL_CreateTexture");
  // Nearest keeps each pixel a sharp block when the picture is enlarged by whole factors.
  SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
  picture_size_ = size;
  return true;
}

void TextureOutput::uploadPicture(const Frame& picture, const std::vector<Rect>& regions) {
  for (const Rect& region : regions) {
    const SDL_Rect area = sdlRect(region);
    // Points at the region's first pixel. The pitch passed below is the full picture's row, not
    // the region's, so SDL steps correctly from line to line: in a picture 640 wide, a region at
    // (8, 16) starts at pixel 16 * 640 + 8 = 10248.
    const Rgba* first =
        picture.pixels.data() + static_cast<std::ptrdiff_t>(region.y) * picture.width + region.x;
    if (SDL_UpdateTexture(picture_.get(), &area, first, picture.width * 4) != 0)
      throw SdlError("SDL_UpdateTexture");
  }
}

void TextureOutput::prescale(const std::vector<Rect>& regions, Size picture) {
  SDL_Renderer* renderer = renderer_.get();
  if (SDL_SetRenderTarget(renderer, prescaled_.get()) != 0) throw SdlError("SDL_SetRenderTarget");
  // The prescaled size has to be a whole multiple of the picture, or these divisions would lose a
  // remainder. From 640 x 400 to 1280 x 1200 the factors are 2 and 3, and a region at x = 10, 5
  // wide, lands at x = 20, 10 wide.
  const int across = prescaled_size_.width / picture.width;
  const int down = prescaled_size_.height / picture.height;
  for (const Rect& region : regions) {
    const SDL_Rect from = sdlRect(region);
    const SDL_Rect to{region.x * across, region.y * down, region.width * across,
                      region.height * down};
    SDL_RenderCopy(renderer, picture_.get(), &from, &to);
  }
  // Back to the window; otherwise present() would go on drawing into the prescaled texture.
  SDL_SetRenderTarget(renderer, nullptr);
}

void TextureOutput::show(const Frame& picture, const std::vector<Rect>& changed, bool whole,
                         const Overlays& overlays) {
  SDL_Renderer* renderer = renderer_.get();
  const Size size{picture.width, picture.height};
  // Must come before the upload, which needs a texture of this size.
  if (fitPictureTexture(size)) whole = true;
  Size output{0, 0};
  if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0)
    throw SdlError("SDL_GetRendererOutputSize");
  if (output.width <= 0 || output.height <= 0) return;
  const Placement placement = placePicture({size.width, size.height}, output, scaling_);
  const SDL_Rect target = sdlRect(placement.target);
  // When the prescaled size equals the target, the picture's own texture can be drawn there
  // directly with sharp pixels. Otherwise the whole-factor step comes first and the linear one
  // covers the remainder. Without render targets the picture is drawn directly too.
  const bool linear_pass =
      !(placement.prescaled == Size{target.w, target.h}) && SDL_RenderTargetSupported(renderer);
  // The new texture holds nothing yet, so the changed regions alone would leave the rest of it
  // undefined.
  if (linear_pass && (!prescaled_ || !(prescaled_size_ == placement.prescaled))) {
    makePrescaled(placement.prescaled);
    whole = true;
  }
  const std::vector<Rect> regions =
      whole ? std::vector<Rect>{{0, 0, size.width, size.height}} : changed;
  uploadPicture(picture, regions);
  SDL_Texture* source = picture_.get();
  if (linear_pass) {
    prescale(regions, {size.width, size.height});
    source = prescaled_.get();
  }
  // Kept so that showAgain() can repeat the frame without the picture or the overlays at hand. It
  // points to textures and does not own them, so it has to go when they do.
  composed_ = Composed{source, target, placeOverlays(overlays, output)};
  present(*composed_);
}

void TextureOutput::showAgain() {
  // Before the first show(), and after the overlays changed, there is no frame to repeat and the
  // call does nothing.
  if (composed_) present(*composed_);
}

// Draws the full frame each time, even for a small change, because SDL leaves the back buffer's
// content undefined after a present. The clear also blackens the borders around the target.
void TextureOutput::present(const Composed& composed) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (SDL_RenderCopy(renderer, composed.source, nullptr, &composed.target) != 0)
    throw SdlError("SDL_RenderCopy");
  // Drawn after the picture and in list order, so a later overlay covers an earlier one.
  for (const auto& [slot, place] : composed.overlays)
    if (SDL_RenderCopy(renderer, overlays_[slot].get(), nullptr, &place) != 0)
      throw SdlError("SDL_RenderCopy");
  SDL_RenderPresent(renderer);
}

// Places are worked out anew on each call, while a slot's texture is made once and then reused. A
// new image in a slot is therefore seen only after overlaysChanged().
std::vector<std::pair<int, SDL_Rect>> TextureOutput::placeOverlays(const Overlays& overlays,
                                                                   Size output) {
  std::vector<std::pair<int, SDL_Rect>> placed;
  for (const PlacedOverlay& overlay : pp::placeOverlays(overlays, output)) {
    const Frame& image = *overlay.image;
    SdlPtr<SDL_Texture>& texture = overlays_[overlay.slot];
    if (!texture) {
      texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_STATIC, image.width, image.height));
      if (!texture) throw SdlError("SDL_CreateTexture");
      // Without blend mode the overlay's alpha would be ignored and its clear parts would cover
      // the picture.
      SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
      SDL_UpdateTexture(texture.get(), nullptr, image.pixels.data(),
                        image.width * static_cast<int>(sizeof(Rgba)));
    }
    placed.emplace_back(overlay.slot, overlay.place);
  }
  return placed;
}

void TextureOutput::overlaysChanged() {
  for (SdlPtr<SDL_Texture>& texture : overlays_) texture.reset();
  // The kept frame names overlay slots whose textures have just been freed, so it must not be
  // presented again.
  composed_.reset();
}

// With both textures gone, the next show() makes them anew and uploads the whole picture, whatever
// regions it is given.
void TextureOutput::forget() {
  picture_.reset();
  prescaled_.reset();
  overlaysChanged();
}

}  // namespace pp
