#include "engine/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Renderer.h"

namespace kel {

namespace {
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool SavePng(const Texture& picture, const std::string& path, std::string* error) {
  if (picture.width() == 0 || picture.height() == 0) return Fail(error, "the picture is empty");
  // SDL only reads the pixels, but its signature wants them writable.
  void* pixels = const_cast<uint8_t*>(picture.pixels().data());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, picture.width(), picture.height(), 32, picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Fail(error, std::string("cannot wrap the picture: ") + SDL_GetError());
  int result = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (result != 0) return Fail(error, "cannot write " + path + ": " + IMG_GetError());
  return true;
}

bool SaveScreenshot(const Renderer& renderer, const std::string& path, std::string* error) {
  std::shared_ptr<Texture> picture = renderer.Capture();
  if (!picture) return Fail(error, std::string("cannot read the screen: ") + SDL_GetError());
  std::vector<uint8_t>& px = picture->pixels();
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return SavePng(*picture, path, error);
}

std::shared_ptr<Texture> LoadPicture(const std::string& path, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = "cannot read " + path + ": " + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = "cannot convert " + path + ": " + SDL_GetError();
    return nullptr;
  }
  auto picture = std::make_shared<Texture>(path, rgba->w, rgba->h);
  if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<ptrdiff_t>(rgba->w) * 4,
              picture->pixels().begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return picture;
}

}  // namespace kel
