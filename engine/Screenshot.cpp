#include "engine/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Renderer.h"

namespace kel {

namespace {
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// SDL_image reports no error when the file's last bytes cannot be written (its file is closed
// without a look at the result), so the picture is encoded into memory and written here.
size_t AppendToString(SDL_RWops* out, const void* bytes, size_t size, size_t count) {
  auto* text = static_cast<std::string*>(out->hidden.unknown.data1);
  text->append(static_cast<const char*>(bytes), size * count);
  return count;
}

bool EncodePng(SDL_Surface* surface, std::string& png, std::string* error) {
  SDL_RWops* out = SDL_AllocRW();
  if (!out) return Fail(error, std::string("cannot encode the picture: ") + SDL_GetError());
  // SDL_AllocRW leaves every hook unset; the encoder only writes, the others say "cannot".
  out->type = SDL_RWOPS_UNKNOWN;
  out->size = [](SDL_RWops*) -> Sint64 { return -1; };
  out->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  out->write = AppendToString;
  out->close = [](SDL_RWops* self) {
    SDL_FreeRW(self);
    return 0;
  };
  out->hidden.unknown.data1 = &png;
  if (IMG_SavePNG_RW(surface, out, 1) != 0) {
    return Fail(error, std::string("cannot encode the picture: ") + IMG_GetError());
  }
  return true;
}

// A file cut short by a full disk is removed rather than left as a picture that does not open;
// a device or pipe given as the path is written to and left alone.
bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return true;
  if (regular) unlink(path.c_str());
  return Fail(error, "cannot write " + path + ": " + std::strerror(err));
}
}  // namespace

bool SavePng(const Texture& picture, const std::string& path, std::string* error) {
  if (picture.width() == 0 || picture.height() == 0) return Fail(error, "the picture is empty");
  // SDL only reads the pixels, but its signature wants them writable.
  void* pixels = const_cast<uint8_t*>(picture.pixels().data());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, picture.width(), picture.height(), 32, picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Fail(error, std::string("cannot wrap the picture: ") + SDL_GetError());
  std::string png;
  bool encoded = EncodePng(surface, png, error);
  SDL_FreeSurface(surface);
  return encoded && WriteFile(path, png, error);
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
