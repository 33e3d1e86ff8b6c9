/*
 * Creates the four concentric scoring zones, each an object with a circular trigger, a
 * half-transparent resting ring and hidden highlight children for its edges and band. The sprites
 * all go through RingPicture, and each finished zone is stored in the arena at its ring number
 * less one.
 */
#include "scene/arena/ArenaKit.h"

#include <utility>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"
#include "scene/arena/RingSprite.h"

namespace scene::arenakit {

namespace {

// A ring picture `size` across on `o`, drawn additively.
RingSprite& RingPicture(kel::Object& o, kel::TexturePtr picture, vec2 size, int drawLayer,
                        vec4 color = vec4(1.0f)) {
  auto& s = o.Add<RingSprite>();
  // Must come before the move below, which leaves this pointer null, and before the picture is
  // first painted.
  if (picture) RingSprite::KeepLitBand(*picture);
  s.texture = std::move(picture);
  s.size = size;
  s.layer = drawLayer;
  s.blend = kel::BlendMode::Additive;
  s.color = color;
  return s;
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
    // The art reaches RingArtExtent on either side of the centre, so twice that keeps the drawn
    // line exactly on the trigger's radius: ring 2 is 4 units across.
    const vec2 size(2.0f * art::RingArtExtent(ring));
    RingPicture(zone, art::RingAtRest(ring), size, layer::kRings, vec4(1.0f, 1.0f, 1.0f, 0.5f));
    const char* const* tags = kHighlightTags[ring - 1];
    auto highlight = [&](const char* hTag, kel::TexturePtr picture, int drawLayer) {
      kel::Object& h = Child(zone, hTag);
      h.tag = hTag;
      RingPicture(h, std::move(picture), size, drawLayer).visible = false;
    };
    highlight(tags[0], art::RingEdge(ring, true), layer::kRingEdge);
    if (tags[1]) highlight(tags[1], art::RingEdge(ring, false), layer::kRingEdge);
    highlight(tags[2], art::RingBand(ring), layer::kRingBand);
    arena.zones[ring - 1] = &zone;
  }
}

}  // namespace scene::arenakit
