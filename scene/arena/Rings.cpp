#include "scene/arena/ArenaKit.h"

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace scene::arenakit {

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
    Sprite(zone, art::RingAtRest(ring), size, layer::kRings, kel::BlendMode::Additive,
           vec4(1.0f, 1.0f, 1.0f, 0.5f));
    const char* const* tags = kHighlightTags[ring - 1];
    auto highlight = [&](const char* hTag, kel::TexturePtr picture, int drawLayer) {
      kel::Object& h = Child(zone, hTag);
      h.tag = hTag;
      Sprite(h, std::move(picture), size, drawLayer, kel::BlendMode::Additive).visible = false;
    };
    highlight(tags[0], art::RingEdge(ring, true), layer::kRingEdge);
    if (tags[1]) highlight(tags[1], art::RingEdge(ring, false), layer::kRingEdge);
    highlight(tags[2], art::RingBand(ring), layer::kRingBand);
    arena.zones[ring - 1] = &zone;
  }
}

}  // namespace scene::arenakit
