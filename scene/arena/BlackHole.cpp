#include "scene/arena/ArenaKit.h"

#include <cmath>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace scene::arenakit {

Hole BuildBlackHole(kel::Scene& scene) {
  kel::Object& hole = scene.Create("BlackHole");
  hole.tag = "BlackHole";
  hole.localScale = vec3(kHoleScale);
  hole.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
  const vec2 artSize(2.0f * art::kBlackHoleArtExtent);
  // The halo fills the screen once the hole has swollen: four quarters, each pinned at the centre
  // (see Tiled for why).
  for (int q = 0; q < 4; ++q) {
    const float right = q % 2 == 1 ? 1.0f : 0.0f, top = q < 2 ? 1.0f : 0.0f;
    ArtSprite& quarter =
        Art(Child(hole, "Halo"), art::BlackHoleHalo(), vec2(art::kBlackHoleHaloExtent),
            layer::kHalo, kel::BlendMode::Additive);
    quarter.pivot = vec2(1.0f - right, 1.0f - top);
    quarter.uvRect =
        vec4(0.5f * right, 0.5f * (1.0f - top), 0.5f + 0.5f * right, 1.0f - 0.5f * top);
  }
  Art(Child(hole, "Horizon"), art::BlackHoleCore(), artSize, layer::kCore);
  // The disc turns clockwise, the way its spiral trails.
  Art(Child(hole, "AccretionDisc"), art::BlackHoleRim(), artSize, layer::kRim,
      kel::BlendMode::Additive)
      .spin = -14.0f;

  // In the hole's own units: a scale of 0.09 makes 8 units 0.72 world units.
  kel::Object& innerObject = Child(hole, "BlackHoleInnerParticle");
  auto& inner = innerObject.Add<kel::ParticleEffect>();
  inner.looping = true;
  inner.duration = 2.0f;
  inner.rateOverTime = 46.0f;
  inner.maxParticles = 220;
  inner.shape.kind = kel::EmitShape::Kind::Circle;
  inner.shape.radius = 8.5f;
  inner.shape.fromEdge = true;
  inner.startSpeed = 0.0f;
  inner.radialVelocity = -4.6f;
  inner.orbitalVelocity = -95.0f;
  inner.radialAcceleration = -2.5f;
  inner.killRadius = 2.05f;
  inner.startLifetime = {1.4f, 2.0f};
  inner.startSize = {0.28f, 0.6f};
  inner.stretch = 0.12f;
  inner.startColor = kel::ColorRange(vec4(1.0f, 0.62f, 0.3f, 0.9f), vec4(1.0f, 0.88f, 0.65f, 1.0f));
  inner.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.25f, 0.9f}, {1.0f, 1.0f}});
  inner.texture = art::Spark();
  inner.blend = kel::BlendMode::Additive;
  inner.layer = layer::kDrawnIn;

  // The two end-of-round effects play once the hole has swollen to 0.525: a ring that rolls out
  // across the arena and a spray of embers. In the hole's units at that size.
  const float u = 1.0f / kHoleSwollen;
  // Gameplay plays and stops each as a whole, which reaches the parts on their children.
  auto holder = [&](const char* name) -> kel::ParticleEffect& {
    auto& e = Child(hole, name).Add<kel::ParticleEffect>();
    e.playOnAwake = false;
    e.looping = false;
    e.rateOverTime = 0.0f;
    e.duration = 0.1f;
    return e;
  };
  kel::ParticleEffect& death1 = holder("DeathParticle01");
  Shockwave(death1.object(), "Ring", vec3(0.75f, 0.55f, 1.0f), 4.4f * u, 3.4f, 1.1f, 0.8f).layer =
      layer::kHalo + 1;
  Shockwave(death1.object(), "Ring2", vec3(1.0f, 0.62f, 0.3f), 4.2f * u, 2.4f, 0.9f, 0.6f, 0.12f)
      .layer = layer::kHalo + 1;
  kel::ParticleEffect& death2 = holder("DeathParticle02");
  auto& embers = Sparks(death2.object(), vec3(1.0f, 0.6f, 0.3f), 70, 6.0f * u, 0.16f * u, 1.8f);
  embers.shape.kind = kel::EmitShape::Kind::Circle;
  embers.shape.radius = 2.1f;
  embers.shape.fromEdge = true;
  embers.drag = 1.3f;
  embers.stretch = 0.06f;
  embers.layer = layer::kHalo + 2;
  for (kel::ParticleEffect* e : death1.object().GetAllInChildren<kel::ParticleEffect>()) {
    e->playOnAwake = false;
  }
  for (kel::ParticleEffect* e : death2.object().GetAllInChildren<kel::ParticleEffect>()) {
    e->playOnAwake = false;
  }
  return Hole{&hole, &inner, &death1, &death2};
}

}  // namespace scene::arenakit
