#include "scene/arena/ArenaKit.h"

#include <algorithm>
#include <utility>

#include "effects/CalmFlash.h"
#include "effects/DestroyAfterTime.h"
#include "engine/Scene.h"

namespace scene::arenakit {

// A one-off burst of light on a new child of `parent`, left where it was emitted.
kel::ParticleEffect& Burst(kel::Object& parent, const std::string& name, int count,
                           kel::TexturePtr texture, float delay) {
  kel::Object& o = Child(parent, name);
  auto& e = o.Add<kel::ParticleEffect>();
  e.looping = false;
  e.duration = 0.05f + delay;
  e.rateOverTime = 0.0f;
  e.bursts = {kel::Burst{delay, count, 1, 0.0f}};
  e.maxParticles = std::max(count, 1);
  e.startSpeed = 0.0f;
  e.simulationSpace = kel::SimulationSpace::World;
  e.blend = kel::BlendMode::Additive;
  e.layer = layer::kEffects;
  e.texture = std::move(texture);
  return e;
}

// A single expanding ring of light.
kel::ParticleEffect& Shockwave(kel::Object& parent, const std::string& name, vec3 tint,
                               float startSize, float growth, float lifetime, float alpha,
                               float delay, bool calm) {
  auto& e = Burst(parent, name, 1, art::ShockRing(), delay);
  e.startSize = startSize;
  e.startLifetime = lifetime;
  e.startColor = vec4(tint, alpha);
  // Fast at first, easing out as it spreads.
  e.sizeOverLifetime =
      Grow({{0.0f, 1.0f}, {0.35f, 1.0f + (growth - 1.0f) * 0.62f}, {1.0f, growth}});
  e.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}});
  // A ring sweeping the arena is kept faint for players who asked for less motion.
  if (calm) e.object().Add<CalmFlash>().keep = 0.35f;
  return e;
}

kel::ParticleEffect& Flash(kel::Object& parent, vec3 tint, float size, float lifetime, float whiten,
                           float alpha, bool calm) {
  auto& e = Burst(parent, "Flash", 1, Pick(art::Glow(), size));
  e.startSize = size;
  e.startLifetime = lifetime;
  e.startColor = vec4(glm::mix(tint, vec3(1.0f), whiten), alpha);
  e.sizeOverLifetime = Grow({{0.0f, 0.5f}, {0.2f, 1.1f}, {1.0f, 1.25f}});
  e.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.3f, 0.45f}, {1.0f, 0.0f}});
  // No burst of white light at all for players who asked for less flashing.
  if (calm) e.object().Add<CalmFlash>().keep = 0.0f;
  return e;
}

kel::ParticleEffect& Sparks(kel::Object& parent, vec3 tint, int count, float speed, float size,
                            float lifetime) {
  auto& e = Burst(parent, "Sparks", count, art::Spark());
  e.startSpeed = {speed * 0.4f, speed};
  e.startSize = {size * 0.6f, size};
  e.startLifetime = {lifetime * 0.5f, lifetime};
  e.startColor = kel::ColorRange(vec4(glm::mix(tint, vec3(1.0f), 0.6f), 1.0f), vec4(tint, 1.0f));
  e.drag = 2.6f;
  e.stretch = 0.045f;
  e.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.6f, 0.85f}, {1.0f, 0.0f}});
  e.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.5f}});
  return e;
}

kel::ParticleEffect& Embers(kel::Object& parent, vec3 tint, float scale) {
  auto& embers = Burst(parent, "Embers", static_cast<int>(10 * scale), art::Spark());
  embers.startSpeed = {0.3f * scale, 1.1f * scale};
  embers.startSize = {0.035f, 0.065f};
  embers.startLifetime = {0.8f, 1.3f};
  embers.startColor = vec4(tint * 0.9f, 1.0f);
  embers.drag = 1.2f;
  embers.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  return embers;
}

kel::Object& EffectRoot(kel::Scene& scene, const std::string& name, float lifetime) {
  kel::Object& root = scene.CreateTemplate(name);
  root.Add<DestroyAfterTime>().timer2 = lifetime;
  return root;
}

// A burst of sparks behind a flash and a ring: every explosion of the round.
kel::Object& Explosion(kel::Scene& scene, const std::string& name, vec3 tint, float scale) {
  kel::Object& root = EffectRoot(scene, name, 1.4f);
  Flash(root, tint, 0.85f * scale, 0.24f);
  Shockwave(root, "Shock", tint, 0.3f * scale, 4.5f, 0.45f, 0.9f);
  Sparks(root, tint, static_cast<int>(24 * scale), 4.2f * scale, 0.09f * scale, 0.75f);
  Embers(root, tint, scale);
  return root;
}

// Something vanishing into the centre: a spiral that winds itself shut, and motes drawn after it.
kel::Object& Swallow(kel::Scene& scene) {
  kel::Object& root = EffectRoot(scene, "SuckedIntoBlackholeParticle", 1.0f);
  auto& swirl = Burst(root, "Swirl", 1, art::Swirl());
  swirl.startSize = 0.6f;
  swirl.startLifetime = 0.7f;
  swirl.angularVelocity = -540.0f;
  swirl.startColor = vec4(1.0f, 0.7f, 0.95f, 1.0f);
  swirl.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.1f}});
  swirl.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}});
  auto& motes = Burst(root, "Motes", 18, art::Spark());
  motes.shape.kind = kel::EmitShape::Kind::Circle;
  motes.shape.radius = 0.36f;
  motes.shape.fromEdge = true;
  motes.radialVelocity = -0.55f;
  motes.orbitalVelocity = -300.0f;
  motes.killRadius = 0.03f;
  motes.simulationSpace = kel::SimulationSpace::Local;
  motes.startLifetime = {0.5f, 0.75f};
  motes.startSize = {0.035f, 0.06f};
  motes.startColor = kel::ColorRange(vec4(1.0f, 0.85f, 0.6f, 1.0f), vec4(0.8f, 0.5f, 1.0f, 1.0f));
  motes.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.3f}});
  return root;
}

// A number that jumps up where the planet is and fades: the points of a close call.
kel::Object& PopUp(kel::Scene& scene, const std::string& name, const std::string& text, vec3 tint,
                   float size) {
  kel::Object& root = EffectRoot(scene, name, 1.1f);
  auto& pop = Burst(root, "Text", 1, art::PopText(text));
  pop.blend = kel::BlendMode::Alpha;
  pop.layer = layer::kPopups;
  pop.shape.kind = kel::EmitShape::Kind::Cone;
  pop.shape.direction = 90.0f;
  pop.shape.angle = 0.0f;
  pop.startSpeed = 0.95f;
  pop.drag = 2.4f;
  pop.startSize = size;
  pop.startLifetime = 0.95f;
  pop.startColor = vec4(tint, 1.0f);
  pop.sizeOverLifetime = Grow({{0.0f, 0.45f}, {0.14f, 1.18f}, {0.3f, 1.0f}, {1.0f, 1.0f}});
  pop.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.62f, 1.0f}, {1.0f, 0.0f}});
  auto& sparkle = Sparks(root, tint, 10, 1.6f, 0.06f, 0.5f);
  sparkle.layer = layer::kPopups - 1;
  return root;
}

}  // namespace scene::arenakit
