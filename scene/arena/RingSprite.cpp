#include "scene/arena/RingSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scene {

namespace {

glm::vec2 BandOf(const uint8_t* px, int w, int h) {
  if (!px || w <= 0 || h <= 0) return glm::vec2(0.0f);
  const float cx = 0.5f * static_cast<float>(w), cy = 0.5f * static_cast<float>(h);
  float nearest = INFINITY, farthest = -1.0f;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + static_cast<size_t>(y) * w * 4;
    const float dy = static_cast<float>(y) + 0.5f - cy;
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float d2 = dx * dx + dy * dy;
      nearest = std::min(nearest, d2);
      farthest = std::max(farthest, d2);
    }
  }
  if (farthest < 0.0f) return glm::vec2(0.0f);
  const float half = 0.5f * static_cast<float>(std::min(w, h));
  return glm::vec2(std::max(0.0f, std::sqrt(nearest) - 2.0f), std::sqrt(farthest) + 2.0f) / half;
}

}  // namespace

glm::vec2 RingSprite::LitBand(const kel::Texture& picture) {
  // Kept from when the pixels were last painted, unless they are here to read.
  glm::vec4 kept;
  if (!picture.painted() && picture.Measured(&kept)) return glm::vec2(kept);
  const int w = picture.width(), h = picture.height();
  const auto& px = picture.pixels();
  if (px.size() < static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4) return glm::vec2(0.0f);
  return BandOf(px.data(), w, h);
}

void RingSprite::KeepLitBand(const kel::Texture& picture) {
  picture.KeepMeasure([](const uint8_t* rgba, int width, int height) {
    return glm::vec4(BandOf(rgba, width, height), 0.0f, 0.0f);
  });
}

void RingSprite::CollectDraws(kel::DrawList& list) const {
  // Only a sprite that shows paints its picture; a hidden highlight waits until it is lit.
  if (!bandFound_ && visible && color.a > 0.0f && texture) {
    // The component is never const itself (objects make it); the band is a cache of the picture.
    const_cast<RingSprite*>(this)->band = LitBand(*texture);
    bandFound_ = true;
  }
  SpriteRenderer::CollectDraws(list);
}

}  // namespace scene
