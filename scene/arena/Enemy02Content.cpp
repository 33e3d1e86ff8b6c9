#include "scene/arena/Enemy02Content.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "enemies/Enemy02.h"
#include "enemies/Enemy02BlackHole.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TriggerVolume.h"
#include "scene/arena/ArenaKit.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using paint::Canvas;
using paint::Cover;
using paint::Gauss;
using paint::Smooth;
// The arena's layers, enemy sizes and builders: the core and its small hole sit among the other
// enemies as they do.
using namespace arenakit;  // NOLINT: the arena's builders

const vec3 kViolet(0.66f, 0.3f, 1.0f);
const vec3 kMagenta(1.0f, 0.3f, 0.86f);
const vec3 kPale(0.93f, 0.82f, 1.0f);

// The core, at ±1 of its own units (blended): a dark violet shell broken into plates, magenta
// light in the cracks growing hotter towards the middle, where a black pit has opened inside a
// ring of pale light: the collapse has begun.
const art::Levels& CoreShell() {
  constexpr int kSize = 256;
  static const art::Levels levels =
      paint::BlendedLevelsLater(kSize, kSize, "unstable-core", 16, [] {
        Canvas c(kSize, 1.0f);
        const float aa = c.texel() * 1.3f;
        const vec3 key = glm::normalize(vec3(-0.5f, 0.6f, 0.65f));
        c.Paint([&](vec2 p) {
          float r = glm::length(p);
          float theta = paint::AngleOf(p);
          // A ragged edge: plates lifting off where it is breaking up.
          float edge = 0.6f * (1.0f - 0.07f * paint::Fbm(vec2(theta * 2.2f, 0.5f), 1201u, 3));
          float shellSd = r - edge;
          vec4 out = vec4(0.0f, 0.0f, 0.0f, 0.85f * Cover(shellSd - 0.045f, aa));
          float cover = Cover(shellSd, aa);
          if (cover <= 0.0f) return out;
          vec2 q = p / 0.6f;
          float z = std::sqrt(std::max(0.0f, 1.0f - glm::dot(q, q)));
          vec3 n(q, z);
          paint::Cells cells = paint::SphereCells(n, 2.6f, 1202u);
          float crack = cells.second - cells.nearest;
          float diff = std::max(glm::dot(n, key), 0.0f);
          // Each plate a slightly different shade, so they read as separate pieces.
          float shade = 0.8f + 0.4f * paint::Hash01(cells.id, 7u, 1203u);
          vec3 col = vec3(0.2f, 0.07f, 0.34f) * shade * (0.35f + 0.9f * diff);
          col += vec3(0.85f, 0.75f, 1.0f) *
                 (0.45f * std::pow(std::max(glm::dot(n, glm::normalize(key + vec3(0, 0, 1))), 0.0f),
                                   24.0f));
          // The cracks: wide and white-hot by the pit, thin and violet at the rim.
          float heat = 1.0f - Smooth(0.12f, 0.6f, r);
          float width = 0.05f + 0.09f * heat;
          float glow = 1.0f - Smooth(0.0f, width, crack);
          vec3 crackCol = glm::mix(kMagenta, vec3(1.0f, 0.86f, 1.0f), heat * heat);
          col = glm::mix(col, crackCol, glow * (0.55f + 0.45f * heat));
          col += kMagenta * (0.35f * Gauss(r - 0.27f, 0.09f));
          // The pit and the ring of light round it.
          col = glm::mix(col, vec3(0.96f, 0.86f, 1.0f), Gauss(r - 0.19f, 0.028f));
          col *= Smooth(0.1f, 0.16f, r);
          return paint::Over(out, vec4(glm::min(col, vec3(1.0f)) * cover, cover));
        });
        return c;
      });
  return levels;
}

// A broken ring of light that closes in on the core (light, white: tinted by its particles).
kel::TexturePtr CollapseRing() {
  constexpr int kSize = 128;
  static const kel::TexturePtr ring = paint::Later("collapse-ring", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float a = paint::AngleOf(p);
      float dashes = Smooth(0.2f, 0.45f, 0.5f + 0.5f * std::cos(a * 5.0f));
      return vec3(1.0f) *
             (Gauss(r - 0.82f, 0.035f) * (0.35f + 0.65f * dashes) + 0.25f * Gauss(r - 0.78f, 0.1f));
    });
    return paint::ToLight(c, "collapse-ring");
  });
  return ring;
}

// The small hole in its own units (±6, the horizon at radius 2): the horizon and its shadow
// (blended).
const art::Levels& SmallHoleCore() {
  constexpr int kSize = 256;
  static const art::Levels levels =
      paint::BlendedLevelsLater(kSize, kSize, "small-hole-core", 16, [] {
        Canvas c(kSize, 6.0f);
        const float aa = c.texel() * 1.2f;
        c.Paint([&](vec2 p) {
          float r = glm::length(p);
          float horizon = Cover(r - 2.0f, aa);
          float shadow = r > 2.0f ? 0.8f * std::pow(1.0f - Smooth(2.0f, 3.3f, r), 1.5f) : 1.0f;
          return vec4(0.0f, 0.0f, 0.0f, std::max(horizon, shadow));
        });
        return c;
      });
  return levels;
}

// Its light (additive): a thin violet-white photon ring, a lumpy magenta swirl that winds the
// other way from the arena's hole, and a faint outer lensing ring.
const art::Levels& SmallHoleRim() {
  constexpr int kSize = 256;
  static const art::Levels levels = paint::LightLevelsLater(kSize, kSize, "small-hole-rim", 16, [] {
    Canvas c(kSize, 6.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      if (r < 1.9f) return vec3(0.0f);
      float theta = paint::AngleOf(p);
      vec3 light =
          kPale * (1.2f * Gauss(r - 2.06f, 0.06f)) + kViolet * (0.5f * Gauss(r - 2.2f, 0.25f));
      float spiral = theta + 2.0f * std::log(r / 2.0f);
      float arms = std::pow(0.5f + 0.5f * std::cos(3.0f * spiral), 2.0f);
      float lumps = paint::Fbm(vec2(spiral * 1.6f, r * 3.0f), 1301u, 3);
      float fall = std::exp(-(r - 2.1f) / 1.0f) * Smooth(1.98f, 2.3f, r);
      vec3 tint = glm::mix(kMagenta, kViolet * 0.8f, Smooth(2.3f, 4.2f, r));
      light += tint * fall * (0.1f + 1.6f * arms * (0.3f + 0.9f * lumps));
      light += vec3(0.6f, 0.55f, 1.0f) * (0.22f * Gauss(r - 3.3f, 0.05f));
      return light * (1.0f - Smooth(5.0f, 5.9f, r));
    });
    return c;
  });
  return levels;
}

// A running effect on a new child, additive.
kel::ParticleEffect& Emitter(kel::Object& parent, const std::string& name, kel::TexturePtr texture,
                             int drawLayer) {
  auto& e = Child(parent, name).Add<kel::ParticleEffect>();
  e.texture = std::move(texture);
  e.blend = kel::BlendMode::Additive;
  e.layer = drawLayer;
  e.startSpeed = 0.0f;
  return e;
}

// Its flashes and rings are paler than white; like every explosion's, they calm down for players
// who asked for less motion.
kel::ParticleEffect& CoreFlash(kel::Object& parent, float size, float lifetime) {
  return Flash(parent, kViolet, size, lifetime, 0.5f, 0.9f);
}

kel::ParticleEffect& CoreRing(kel::Object& parent, const std::string& name, vec3 tint, float size,
                              float growth, float lifetime, float alpha, float delay = 0.0f) {
  return Shockwave(parent, name, tint, size, growth, lifetime, alpha, delay);
}

// Violet, like the core's shell: the same burst the other enemies make in their colours.
kel::Object& CoreExplosion(kel::Scene& scene) {
  kel::Object& root = EffectRoot(scene, "Enemy02Explode", 1.4f);
  CoreFlash(root, 0.85f, 0.24f);
  CoreRing(root, "Shock", kViolet, 0.3f, 4.5f, 0.45f, 0.9f);
  Sparks(root, kMagenta, 24, 4.2f, 0.09f, 0.75f);
  Embers(root, kViolet, 1.0f);
  return root;
}

// The collapse: a white flash, a ring slamming inward onto the new hole, and a second, wider one
// rolling out after it, with a spray of magenta sparks.
kel::Object& Erupt(kel::Scene& scene) {
  kel::Object& root = EffectRoot(scene, "Enemy02Erupt", 1.2f);
  CoreFlash(root, 1.0f, 0.3f);
  auto& implode = CoreRing(root, "Implode", kMagenta, 1.3f, 0.12f, 0.28f, 1.0f);
  implode.colorOverLifetime = Fade({{0.0f, 0.4f}, {0.3f, 1.0f}, {1.0f, 0.0f}});
  CoreRing(root, "Shock", kViolet, 0.25f, 7.0f, 0.7f, 0.8f, 0.2f);
  Sparks(root, kMagenta, 30, 4.8f, 0.09f, 0.7f);
  return root;
}

// The small hole's pop as it goes: the swirl winds shut and a little violet ring is left.
kel::Object& HolePop(kel::Scene& scene) {
  kel::Object& root = EffectRoot(scene, "Enemy02BlackHoleExplode", 1.0f);
  CoreFlash(root, 0.45f, 0.2f);
  auto& swirl = Burst(root, "Swirl", 1, art::Swirl());
  swirl.startSize = 0.5f;
  swirl.startLifetime = 0.5f;
  swirl.angularVelocity = 600.0f;
  swirl.startColor = vec4(kMagenta, 1.0f);
  swirl.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.05f}});
  swirl.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}});
  CoreRing(root, "Shock", kViolet, 0.2f, 5.0f, 0.5f, 0.7f, 0.3f);
  Sparks(root, kPale, 12, 2.2f, 0.06f, 0.5f);
  return root;
}

kel::Object& SmallHole(kel::Scene& scene, kel::Object& pop) {
  kel::Object& hole = scene.CreateTemplate("Enemy02BlackHole");
  hole.tag = "Enemy02Blackhole";
  hole.localScale = vec3(kSmallHoleScale);
  hole.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(2.0f));
  // In the hole's own units from here on.
  Art(Child(hole, "Glow"), art::Glow(), 13.0f, layer::kHoleGlow, kel::BlendMode::Additive,
      vec4(kViolet, 0.45f));
  Art(Child(hole, "Horizon"), SmallHoleCore(), 12.0f, layer::kHoleCore);
  ArtSprite& rim =
      Art(Child(hole, "Swirl"), SmallHoleRim(), 12.0f, layer::kHoleRim, kel::BlendMode::Additive);
  rim.spin = 70.0f;
  rim.pulseAmount = 0.04f;
  rim.pulseRate = 1.3f;

  auto& motes = Emitter(hole, "Particle01", art::Spark(), layer::kHoleDrawnIn);
  motes.rateOverTime = 30.0f;
  motes.maxParticles = 80;
  motes.shape.kind = kel::EmitShape::Kind::Circle;
  motes.shape.radius = 6.0f;
  motes.shape.fromEdge = true;
  motes.radialVelocity = -3.2f;
  motes.radialAcceleration = -2.0f;
  motes.orbitalVelocity = 160.0f;
  motes.killRadius = 2.0f;
  motes.startLifetime = {1.0f, 1.5f};
  motes.startSize = {0.35f, 0.7f};
  motes.stretch = 0.1f;
  motes.startColor = kel::ColorRange(vec4(kMagenta, 1.0f), vec4(kPale, 1.0f));
  motes.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.3f, 0.9f}, {1.0f, 1.0f}});

  auto& sparks = Emitter(hole, "Particle02", art::Spark(), layer::kHoleRim + 1);
  sparks.rateOverTime = 14.0f;
  sparks.maxParticles = 40;
  sparks.shape.kind = kel::EmitShape::Kind::Circle;
  sparks.shape.radius = 2.2f;
  sparks.shape.fromEdge = true;
  sparks.startSpeed = {0.5f, 1.6f};
  sparks.orbitalVelocity = 220.0f;
  sparks.drag = 1.5f;
  sparks.startLifetime = {0.35f, 0.7f};
  sparks.startSize = {0.25f, 0.45f};
  sparks.stretch = 0.06f;
  sparks.startColor = kel::ColorRange(vec4(kPale, 1.0f), vec4(kViolet, 1.0f));
  sparks.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});

  auto& behaviour = hole.Add<Enemy02BlackHole>();
  behaviour.enemyExplodeParticle = &pop;
  behaviour.particle01 = &motes;
  behaviour.particle02 = &sparks;
  return hole;
}

kel::Object& Core(kel::Scene& scene, Enemy02*& behaviourOut) {
  kel::Object& root = scene.CreateTemplate("Enemy02");
  kel::Object& body = Child(root, "Body");
  body.tag = "Enemy02";
  body.localScale = vec3(kEnemyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kEnemyRadius / kEnemyScale));
  // In the body's units from here on.
  const float u = 1.0f / kEnemyScale;
  // The glow flickers faster than it breathes: it is not steady.
  ArtSprite& glow = Art(Child(body, "Glow"), art::Glow(), 0.8f * u, layer::kEnemyGlow,
                        kel::BlendMode::Additive, vec4(kViolet, 0.55f));
  glow.pulseAmount = 0.14f;
  glow.pulseRate = 2.7f;
  ArtSprite& shell = Art(Child(body, "Shell"), CoreShell(), 0.42f * u, layer::kEnemy);
  shell.spin = -25.0f;
  shell.pulseAmount = 0.05f;
  shell.pulseRate = 4.1f;

  // Rings that keep closing in on it: the collapse it is heading for.
  auto& rings = Emitter(body, "Collapse", CollapseRing(), layer::kEnemy + 1);
  rings.rateOverTime = 1.8f;
  rings.maxParticles = 4;
  rings.startSize = 0.5f * u;
  rings.startLifetime = 0.8f;
  rings.startRotation = {0.0f, 360.0f};
  rings.angularVelocity = 90.0f;
  rings.startColor = vec4(kMagenta, 0.8f);
  rings.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.3f}});
  rings.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.4f, 1.0f}, {1.0f, 0.0f}});
  // Motes drawn into the pit.
  auto& motes = Emitter(body, "Motes", art::Spark(), layer::kEnemy + 2);
  motes.rateOverTime = 22.0f;
  motes.maxParticles = 30;
  motes.shape.kind = kel::EmitShape::Kind::Circle;
  motes.shape.radius = 0.3f * u;
  motes.shape.fromEdge = true;
  motes.radialVelocity = -0.45f * u;
  motes.orbitalVelocity = 200.0f;
  motes.killRadius = 0.05f * u;
  motes.startLifetime = {0.45f, 0.7f};
  motes.startSize = {0.03f * u, 0.05f * u};
  motes.stretch = 0.05f;
  motes.startColor = kel::ColorRange(vec4(kPale, 1.0f), vec4(kMagenta, 1.0f));
  motes.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.25f, 1.0f}, {1.0f, 0.6f}});

  kel::Object& closeCall = Child(body, "CloseCall");
  closeCall.tag = "CloseCall2";
  closeCall.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kCloseCallRadius / kEnemyScale));
  // The halo marks where the planet's centre comes within reach of the close call.
  const float reach = kCloseCallRadius + kBodyRadius;
  Art(closeCall, art::CloseCallHalo(), 2.0f * reach / 0.92f * u, layer::kCloseCall,
      kel::BlendMode::Additive, vec4(kViolet, 0.4f))
      .spin = -24.0f;

  auto& behaviour = body.Add<Enemy02>();
  behaviour.enemyActual = &body;
  behaviourOut = &behaviour;
  return root;
}

}  // namespace

Enemy02Templates BuildEnemy02Templates(kel::Scene& scene,
                                       kel::Object& suckedIntoBlackholeParticle) {
  Enemy02Templates t;
  Enemy02* core = nullptr;
  t.enemy02 = &Core(scene, core);
  t.explode = &CoreExplosion(scene);
  t.erupt = &Erupt(scene);
  t.blackHoleExplode = &HolePop(scene);
  t.blackHole = &SmallHole(scene, *t.blackHoleExplode);
  core->enemyExplodeParticle = t.explode;
  core->suckedIntoBlackholeParticle = &suckedIntoBlackholeParticle;
  core->enemy02Erupt = t.erupt;
  core->enemy02BlackHole = t.blackHole;
  return t;
}

}  // namespace scene
