#include "scene/arena/ArenaKit.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace scene::arenakit {

namespace {

// The radii, as fractions of the picture's half width, between which a ring's picture has any
// light, widened by two texels for the bilinear sampling around it: the band the sprite draws, so
// the clear middle and corners of a large picture are not blended every frame.
vec2 LitBand(const kel::Texture& picture) {
  const int w = picture.width(), h = picture.height();
  const auto& px = picture.pixels();
  if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h * 4) return vec2(0.0f);
  const float cx = 0.5f * static_cast<float>(w), cy = 0.5f * static_cast<float>(h);
  float nearest = INFINITY, farthest = -1.0f;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px.data() + static_cast<size_t>(y) * w * 4;
    const float dy = static_cast<float>(y) + 0.5f - cy;
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float d2 = dx * dx + dy * dy;
      nearest = std::min(nearest, d2);
      farthest = std::max(farthest, d2);
    }
  }
  if (farthest < 0.0f) return vec2(0.0f);
  const float half = 0.5f * static_cast<float>(std::min(w, h));
  return vec2(std::max(0.0f, std::sqrt(nearest) - 2.0f), std::sqrt(farthest) + 2.0f) / half;
}

}  // namespace

void BuildRings(kel::Scene& scene, Arena& arena) {
  static const char* kHighlightTags[4][3] = {
      {"BlackHoleZone1a", nullptr, "Zone01Sprite"},
      {"BlackHoleZone2a", "BlackHoleZone2b", "Zone02Sprite"},
      {"BlackHoleZone3a", "BlackHoleZone3b", "Zone03Sprite"},
      {"BlackHoleZone4a", "BlackHoleZone4b", "Zone04Sprite"},
  };
  for (int ring = 1; ring <= 4; ++ring) {
    const std::string tag = "BlackHoleZone" + std::to_string(ring);
    kel::Object& zone = scene.Create(tag);
    zone.tag = tag;
    zone.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(art::RingRadius(ring)));
    const vec2 size(2.0f * art::RingArtExtent(ring));
    auto& rest = Sprite(zone, art::RingAtRest(ring), size, layer::kRings, kel::BlendMode::Additive,
                        vec4(1.0f, 1.0f, 1.0f, 0.5f));
    rest.band = LitBand(*rest.texture);
    const char* const* tags = kHighlightTags[ring - 1];
    auto highlight = [&](const char* hTag, kel::TexturePtr picture, int drawLayer) {
      kel::Object& h = Child(zone, hTag);
      h.tag = hTag;
      auto& sprite = Sprite(h, std::move(picture), size, drawLayer, kel::BlendMode::Additive);
      sprite.visible = false;
      sprite.band = LitBand(*sprite.texture);
    };
    highlight(tags[0], art::RingEdge(ring, true), layer::kRingEdge);
    if (tags[1]) highlight(tags[1], art::RingEdge(ring, false), layer::kRingEdge);
    highlight(tags[2], art::RingBand(ring), layer::kRingBand);
    arena.zones[ring - 1] = &zone;
  }
}

}  // namespace scene::arenakit
