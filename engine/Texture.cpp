#include "engine/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kel {

namespace {
std::atomic<uint64_t> nextTextureId{1};

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0),
      id_(nextTextureId++) {}

void Texture::SetPixel(int x, int y, glm::vec4 rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t at = (static_cast<size_t>(y) * width_ + x) * 4;
  if (at + 4 > pixels_.size()) return;
  for (int i = 0; i < 4; ++i) pixels_[at + i] = ToByte(rgba[i]);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  size_t at = (static_cast<size_t>(y) * width_ + x) * 4;
  if (at + 4 > pixels_.size()) return glm::vec4(0.0f);
  return glm::vec4(pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]) / 255.0f;
}

}  // namespace kel
