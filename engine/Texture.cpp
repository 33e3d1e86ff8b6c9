#include "engine/Texture.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/ContentPainter.h"
#include "engine/Log.h"

namespace kel {

namespace {
std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

size_t BytesFor(int width, int height) {
  return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
}
}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(BytesFor(width, height), 0),
      id_(nextTextureId++) {}

Texture::Texture(LaterTag, std::string name, int width, int height, Painter painter)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      painter_(std::move(painter)),
      id_(nextTextureId++) {
  painted_.store(!painter_, std::memory_order_release);
  if (!painter_) pixels_.assign(BytesFor(width_, height_), 0);
}

std::shared_ptr<Texture> Texture::Later(std::string name, int width, int height, Painter paint) {
  auto texture =
      std::make_shared<Texture>(LaterTag{}, std::move(name), width, height, std::move(paint));
  if (texture->later()) ContentPainter::NoteDeclared(texture);
  return texture;
}

void Texture::PaintNow() const {
  std::lock_guard<std::mutex> lock(paintMutex_);
  if (painted()) return;
  std::shared_ptr<Texture> made = painter_ ? painter_() : nullptr;
  if (!painter_) {
    Unpack();
  } else if (made && made->width() == width_ && made->height() == height_) {
    made->Realise();
    pixels_ = std::move(made->pixels_);
  } else {
    LogWarning("picture '" + name_ + "': its painter " +
               (made ? "made " + std::to_string(made->width()) + "x" +
                           std::to_string(made->height()) + " instead of " +
                           std::to_string(width_) + "x" + std::to_string(height_)
                     : std::string("made nothing")) +
               "; it stays transparent");
    pixels_.assign(BytesFor(width_, height_), 0);
  }
  if (measure_) {
    measured_ = measure_(pixels_.data(), width_, height_);
    measureKnown_ = true;
  }
  painted_.store(true, std::memory_order_release);
}

void Texture::KeepMeasure(Measure measure) const {
  std::lock_guard<std::mutex> lock(paintMutex_);
  measure_ = std::move(measure);
  measureKnown_ = false;
  if (measure_ && painted()) {
    measured_ = measure_(pixels_.data(), width_, height_);
    measureKnown_ = true;
  }
}

bool Texture::Measured(glm::vec4* result) const {
  std::lock_guard<std::mutex> lock(paintMutex_);
  if (measureKnown_ && result) *result = measured_;
  return measureKnown_;
}

bool Texture::Pack() const {
  if (painter_) return false;
  std::lock_guard<std::mutex> lock(paintMutex_);
  if (!painted()) return true;
  if (pixels_.size() != BytesFor(width_, height_)) return false;
  const size_t texels = pixels_.size() / 4;
  bool white = true;
  for (size_t i = 0; i < texels && white; ++i)
    white = pixels_[i * 4] == 255 && pixels_[i * 4 + 1] == 255 && pixels_[i * 4 + 2] == 255;
  std::vector<uint8_t> alpha;
  if (white) {
    alpha.resize(texels);
    for (size_t i = 0; i < texels; ++i) alpha[i] = pixels_[i * 4 + 3];
  }
  const std::vector<uint8_t>& kept = white ? alpha : pixels_;
  uLongf size = compressBound(static_cast<uLong>(kept.size()));
  std::vector<uint8_t> packed(size);
  // The fastest level: a picture is packed on the game's thread, and letters and clear space
  // squeeze well at any level.
  if (compress2(packed.data(), &size, kept.data(), static_cast<uLong>(kept.size()), 1) != Z_OK ||
      size > pixels_.size() / 2) {
    return false;
  }
  packed.resize(size);
  packed.shrink_to_fit();
  packed_ = std::move(packed);
  packedWhite_ = white;
  painted_.store(false, std::memory_order_release);
  std::vector<uint8_t>().swap(pixels_);
  return true;
}

void Texture::Unpack() const {
  const size_t bytes = BytesFor(width_, height_);
  std::vector<uint8_t> kept(packedWhite_ ? bytes / 4 : bytes);
  uLongf size = static_cast<uLongf>(kept.size());
  if (uncompress(kept.data(), &size, packed_.data(), static_cast<uLong>(packed_.size())) != Z_OK ||
      size != kept.size()) {
    LogWarning("picture '" + name_ + "': its packed pixels are damaged; it is transparent now");
    kept.assign(kept.size(), 0);
  }
  std::vector<uint8_t>().swap(packed_);
  if (!packedWhite_) {
    pixels_ = std::move(kept);
  } else {
    pixels_.assign(bytes, 255);
    for (size_t i = 0; i < kept.size(); ++i) pixels_[i * 4 + 3] = kept[i];
  }
}

std::vector<uint8_t> Texture::CopyPixels() const {
  while (true) {
    Realise();
    std::lock_guard<std::mutex> lock(paintMutex_);
    if (painted()) return pixels_;
  }
}

bool Texture::ReleasePixels() const {
  if (!painter_) return false;
  std::lock_guard<std::mutex> lock(paintMutex_);
  if (!painted()) return true;
  painted_.store(false, std::memory_order_release);
  std::vector<uint8_t>().swap(pixels_);
  return true;
}

void Texture::SetPixel(int x, int y, glm::vec4 rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::vector<uint8_t>& px = pixels();
  size_t at = (static_cast<size_t>(y) * width_ + x) * 4;
  if (at + 4 > px.size()) return;
  for (int i = 0; i < 4; ++i) px[at + i] = ToByte(rgba[i]);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  const std::vector<uint8_t>& px = pixels();
  size_t at = (static_cast<size_t>(y) * width_ + x) * 4;
  if (at + 4 > px.size()) return glm::vec4(0.0f);
  return glm::vec4(px[at], px[at + 1], px[at + 2], px[at + 3]) / 255.0f;
}

}  // namespace kel
