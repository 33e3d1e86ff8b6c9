#include "engine/Screenshot.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Png.h"
#include "engine/Renderer.h"

namespace kel {

namespace {
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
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

// Past this, no file is a picture worth holding in memory (the largest picture, kPngMaxSide on
// each side, fills a gibibyte as RGBA); a device that never ends stops here too.
constexpr size_t kMaxPictureFile = size_t{1} << 30;

bool ReadFile(const std::string& path, std::string& bytes, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot read " + path + ": " + std::strerror(errno));
  char buffer[64 * 1024];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxPictureFile) {
      close(fd);
      return Fail(error, "cannot read " + path + ": the file is too large to be a picture");
    }
  }
  close(fd);
  if (err != 0) return Fail(error, "cannot read " + path + ": " + std::strerror(err));
  return true;
}
}  // namespace

bool SavePng(const Texture& picture, const std::string& path, std::string* error) {
  if (picture.width() == 0 || picture.height() == 0) return Fail(error, "the picture is empty");
  // Encoded into memory first, so a write that fails part-way is seen and its file removed.
  std::string png;
  std::string why;
  if (!EncodePng(picture.width(), picture.height(), picture.pixels(), png, &why)) {
    return Fail(error, "cannot encode the picture: " + why);
  }
  return WriteFile(path, png, error);
}

bool SaveScreenshot(const Renderer& renderer, const std::string& path, std::string* error) {
  std::shared_ptr<Texture> picture = renderer.Capture();
  if (!picture) return Fail(error, std::string("cannot read the screen: ") + SDL_GetError());
  std::vector<uint8_t>& px = picture->pixels();
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return SavePng(*picture, path, error);
}

std::shared_ptr<Texture> LoadPicture(const std::string& path, std::string* error) {
  std::string bytes;
  if (!ReadFile(path, bytes, error)) return nullptr;
  PngRead read = DecodePng(bytes);
  if (!read.image) {
    Fail(error, "cannot read " + path + ": " + read.error);
    return nullptr;
  }
  auto picture = std::make_shared<Texture>(path, read.image->width, read.image->height);
  picture->pixels() = std::move(read.image->rgba);
  return picture;
}

}  // namespace kel
