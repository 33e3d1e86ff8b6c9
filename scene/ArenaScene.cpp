#include "scene/ArenaScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "effects/DestroyAfterTime.h"
#include "enemies/Enemy01.h"
#include "enemies/Enemy03.h"
#include "enemies/Enemy04.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/ParticleEffect.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Trail.h"
#include "engine/TriggerVolume.h"
#include "round/CameraShakeNew.h"
#include "round/Gameplay.h"
#include "round/PlayerActualScript.h"
#include "round/PlayerScript.h"
#include "round/ScreenBoundsDefine.h"
#include "scene/Art.h"
#include "scene/ArtSprite.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Drawing layers, back to front.
namespace layer {
constexpr int kSky = -100;
constexpr int kStars = -95;
constexpr int kBrightStars = -94;
constexpr int kVignette = -90;
constexpr int kHalo = -60;
constexpr int kRings = -50;
constexpr int kRingBand = -49;
constexpr int kRingEdge = -48;
constexpr int kCloseCall = -30;
constexpr int kTrail = -20;
constexpr int kEnemyGlow = -12;
constexpr int kEnemy = -10;
constexpr int kPlanetGlow = -6;
constexpr int kPlanet = -5;
// Drawn-in light sinks under the horizon; what is swallowed vanishes behind it.
constexpr int kDrawnIn = 0;
constexpr int kCore = 2;
constexpr int kRim = 3;
constexpr int kEffects = 10;
constexpr int kPopups = 20;
constexpr int kHud = 50;
constexpr int kHudText = 52;
constexpr int kPause = 80;
}  // namespace layer

// The planet body's scale in play and its trigger (0.09 world units, a little under 0.2 across).
constexpr float kBodyScale = 0.03f;
constexpr float kBodyRadius = 0.09f;
constexpr float kStartRadius = 4.5f;
// Enemy bodies: the scale a swallowed enemy shrinks from, its trigger and its close-call reach.
constexpr float kEnemyScale = 0.05f;
constexpr float kEnemyRadius = 0.11f;
constexpr float kCloseCallRadius = 0.25f;
constexpr float kHoleScale = 0.09f;
constexpr float kHoleSwollen = 0.525f;

const vec3 kMineRed(1.0f, 0.2f, 0.26f);
const vec3 kReverserCyan(0.2f, 0.92f, 1.0f);
const vec3 kFeederOrange(1.0f, 0.58f, 0.16f);
const vec3 kPlanetBlue(0.45f, 0.78f, 1.0f);

kel::FontSpec DisplayFont() {
  kel::FontSpec font = kel::Fonts::Default();
  font.file = "NotoSansDisplay-Bold.ttf";
  return font;
}

// The level of a picture that suits `worldSize` on the reference screen (for particles, which
// draw one picture at every size).
kel::TexturePtr Pick(const art::Levels& levels, float worldSize) {
  float pixels = worldSize * art::kPixelsPerUnit;
  kel::TexturePtr pick = levels.front();
  for (const kel::TexturePtr& l : levels) {
    if (static_cast<float>(l->width()) >= pixels) pick = l;
  }
  return pick;
}

kel::Object& Child(kel::Object& parent, const std::string& name, vec3 at = vec3(0.0f)) {
  kel::Object& o = parent.scene().Create(name, &parent);
  o.localPosition = at;
  return o;
}

kel::SpriteRenderer& Sprite(kel::Object& o, kel::TexturePtr texture, vec2 size, int layer,
                            kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = vec4(1.0f)) {
  auto& s = o.Add<kel::SpriteRenderer>(std::move(texture), size);
  s.layer = layer;
  s.blend = blend;
  s.color = color;
  return s;
}

ArtSprite& Art(kel::Object& o, const art::Levels& levels, vec2 size, int layer,
               kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = vec4(1.0f)) {
  auto& s = o.Add<ArtSprite>();
  s.levels = levels;
  s.texture = levels.front();
  s.size = size;
  s.layer = layer;
  s.blend = blend;
  s.color = color;
  return s;
}

// A large picture as a grid of smaller quads. The headless renderer maps a quad that overhangs the
// screen on every side as two triangles that disagree along their diagonal; pieces smaller than
// half the screen never overhang it that way.
void Tiled(kel::Object& parent, const std::string& name, kel::TexturePtr texture, float side,
           int tiles, int layer, kel::BlendMode blend, vec4 color = vec4(1.0f)) {
  const float piece = side / static_cast<float>(tiles);
  for (int y = 0; y < tiles; ++y) {
    for (int x = 0; x < tiles; ++x) {
      vec3 at(-0.5f * side + (static_cast<float>(x) + 0.5f) * piece,
              0.5f * side - (static_cast<float>(y) + 0.5f) * piece, 0.0f);
      auto& s = Sprite(Child(parent, name, at), texture, vec2(piece), layer, blend, color);
      const float step = 1.0f / static_cast<float>(tiles);
      s.uvRect = vec4(static_cast<float>(x) * step, static_cast<float>(y) * step,
                      static_cast<float>(x + 1) * step, static_cast<float>(y + 1) * step);
    }
  }
}

kel::TextRenderer& Text(kel::Object& o, const std::string& text, float size, int layer,
                        vec4 color = vec4(1.0f)) {
  auto& t = o.Add<kel::TextRenderer>(text, size);
  t.font = DisplayFont();
  t.layer = layer;
  t.color = color;
  return t;
}

kel::Gradient Fade(std::initializer_list<std::pair<float, float>> alphas, vec3 rgb = vec3(1.0f)) {
  kel::Gradient g;
  for (const auto& [time, alpha] : alphas) g.keys.push_back({time, vec4(rgb, alpha)});
  return g;
}

kel::Curve Grow(std::initializer_list<std::pair<float, float>> keys) {
  kel::Curve c;
  for (const auto& [time, value] : keys) c.keys.push_back({time, value});
  return c;
}

// A one-off burst of light on a new child of `parent`, left where it was emitted.
kel::ParticleEffect& Burst(kel::Object& parent, const std::string& name, int count,
                           kel::TexturePtr texture, float delay = 0.0f) {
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
                               float delay = 0.0f) {
  auto& e = Burst(parent, name, 1, art::ShockRing(), delay);
  e.startSize = startSize;
  e.startLifetime = lifetime;
  e.startColor = vec4(tint, alpha);
  // Fast at first, easing out as it spreads.
  e.sizeOverLifetime =
      Grow({{0.0f, 1.0f}, {0.35f, 1.0f + (growth - 1.0f) * 0.62f}, {1.0f, growth}});
  e.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.5f, 0.6f}, {1.0f, 0.0f}});
  return e;
}

kel::ParticleEffect& Flash(kel::Object& parent, vec3 tint, float size, float lifetime) {
  auto& e = Burst(parent, "Flash", 1, Pick(art::Glow(), size));
  e.startSize = size;
  e.startLifetime = lifetime;
  e.startColor = vec4(glm::mix(tint, vec3(1.0f), 0.55f), 0.85f);
  e.sizeOverLifetime = Grow({{0.0f, 0.5f}, {0.2f, 1.1f}, {1.0f, 1.25f}});
  e.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.3f, 0.45f}, {1.0f, 0.0f}});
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
  auto& embers = Burst(root, "Embers", static_cast<int>(10 * scale), art::Spark());
  embers.startSpeed = {0.3f * scale, 1.1f * scale};
  embers.startSize = {0.035f, 0.065f};
  embers.startLifetime = {0.8f, 1.3f};
  embers.startColor = vec4(tint * 0.9f, 1.0f);
  embers.drag = 1.2f;
  embers.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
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

void BuildScreenBounds(kel::Scene& scene) {
  kel::Object& holder = scene.Create("ScreenBounds");
  auto& bounds = holder.Add<ScreenBoundsDefine>();
  auto marker = [&](const char* name, vec3 at, vec2 size) {
    kel::Object& m = Child(holder, name, at);
    m.tag = "ScreenBounds";
    m.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(size));
    return &m;
  };
  // Placed on the screen's edges at start; these are only where they wait until then.
  bounds.screenLeft = marker("ScreenLeft", {-20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  bounds.screenRight = marker("ScreenRight", {20.0f, 0.0f, 0.0f}, {0.1f, 40.0f});
  bounds.screenTop = marker("ScreenTop", {0.0f, 20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.screenBottom = marker("ScreenBottom", {0.0f, -20.0f, 0.0f}, {40.0f, 0.1f});
  bounds.emptyObject = &Child(holder, "ScreenBoundsScratch");
}

kel::Object& BuildCamera(kel::Scene& scene, Arena& arena) {
  kel::Object& holder = scene.Create("CamShaker");
  holder.tag = "CamShaker";
  holder.Add<CameraShakeNew>();
  kel::Object& cameraObject = Child(holder, "MainCamera", {0.0f, 0.0f, -10.0f});
  auto& camera = cameraObject.Add<kel::Camera>();
  camera.fitRadius = kFitRadius;
  camera.backgroundColor = vec4(0.012f, 0.014f, 0.035f, 1.0f);
  scene.SetMainCamera(&camera);
  arena.camShaker = &holder;
  arena.camera = &camera;
  return cameraObject;
}

// The sky: a nebula band, two repeating star layers of different periods (so the repeat never
// lines up) and scattered bright stars, all of it wide enough for any window and a shaken camera.
void BuildSky(kel::Scene& scene) {
  kel::Object& sky = scene.Create("StarsGameplay");
  sky.localPosition = {0.0f, 0.0f, 5.0f};
  Tiled(sky, "Nebula", art::Nebula(), 2.0f * art::kNebulaExtent, 4, layer::kSky,
        kel::BlendMode::Additive);
  constexpr float kReach = 12.0f;
  for (int layerIndex = 0; layerIndex < 2; ++layerIndex) {
    kel::TexturePtr tile = art::StarTile(layerIndex);
    float side = static_cast<float>(tile->width()) / art::kPixelsPerUnit;
    int count = static_cast<int>(std::ceil(2.0f * kReach / side));
    // Offset so the tiles' seams are not at the centre of the arena.
    vec2 start(
        -0.5f * side * static_cast<float>(count) + 0.37f * side * static_cast<float>(layerIndex),
        -0.5f * side * static_cast<float>(count) - 0.21f * side * static_cast<float>(layerIndex));
    for (int y = 0; y < count; ++y) {
      for (int x = 0; x < count; ++x) {
        kel::Object& t = Child(
            sky, "Stars" + std::to_string(layerIndex),
            vec3(start + vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * side,
                 0.0f));
        Sprite(t, tile, vec2(side), layer::kStars, kel::BlendMode::Additive);
      }
    }
  }
  kel::Random random(977);
  static const vec3 kTints[] = {{0.75f, 0.85f, 1.0f},
                                {1.0f, 1.0f, 1.0f},
                                {1.0f, 0.9f, 0.75f},
                                {0.85f, 0.8f, 1.0f},
                                {1.0f, 0.78f, 0.6f}};
  for (int i = 0; i < 46; ++i) {
    vec2 at(random.Range(-kReach, kReach), random.Range(-kReach, kReach));
    // The arena itself stays clear of the brightest stars.
    if (glm::length(at) < 4.0f && random.Value() < 0.7f) continue;
    float size = random.Range(0.26f, 0.56f);
    vec3 tint = kTints[random.Range(0, 5)];
    Sprite(Child(sky, "BrightStar", vec3(at, 0.0f)), art::BrightStar(), vec2(size),
           layer::kBrightStars, kel::BlendMode::Additive, vec4(tint, random.Range(0.55f, 1.0f)));
  }
  Tiled(sky, "Vignette", art::Vignette(), 2.0f * art::kVignetteExtent, 6, layer::kVignette,
        kel::BlendMode::Alpha);
}

struct Hole {
  kel::Object* hole;
  kel::ParticleEffect* inner;
  kel::ParticleEffect* death1;
  kel::ParticleEffect* death2;
};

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

// A button: its face and collider, the highlight as its first child (the pause panel and the
// controller navigation light it), then its icon and label.
kel::Object& Button(kel::Object& parent, const std::string& name, vec3 at, vec2 size, vec3 tint,
                    const std::string& label, art::Icon icon, bool withIcon, int drawLayer) {
  kel::Object& b = Child(parent, name, at);
  b.tag = "Button";
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Box(size));
  kel::Object& highlight = Child(b, "Highlight");
  Sprite(highlight, art::ButtonHighlight(size), size + vec2(2.0f * art::kHighlightMargin),
         drawLayer + 1, kel::BlendMode::Additive);
  highlight.SetActive(false);
  Sprite(b, art::ButtonFace(size, tint), size, drawLayer);
  float textX = 0.0f;
  if (withIcon) {
    float iconSize = size.y * 0.62f;
    float iconX = label.empty() ? 0.0f : -0.5f * size.x + 0.55f * size.y;
    Sprite(Child(b, "Icon", {iconX, 0.0f, 0.0f}), art::IconPicture(icon), vec2(iconSize),
           drawLayer + 2);
    textX = label.empty() ? 0.0f : 0.28f * size.y;
  }
  if (!label.empty()) {
    Text(Child(b, "Label", {textX, 0.0f, 0.0f}), label, size.y * 0.42f, drawLayer + 2);
  }
  return b;
}

struct RoundScreen {
  kel::Object* gui;
  kel::Object* scoreVisible;
  kel::TextRenderer* scoreText;
  kel::Object* highScoreVisible;
  kel::TextRenderer* highScoreText;
  kel::Object* scoreBar;
  kel::Object* scoreBall;
  kel::Object* backButton;
  kel::Object* replayButton;
  kel::Object* pauseMenu;
  kel::Object* resume;
  kel::Object* end;
};

RoundScreen BuildRoundScreen(kel::Scene& scene) {
  RoundScreen r{};
  // In front of the arena, so a probe at a button finds the button before any ring.
  kel::Object& gui = scene.Create("GameGUI");
  gui.localPosition = {0.0f, 0.0f, -1.0f};
  r.gui = &gui;

  // The round's score: under the rings during a round, inside the swollen hole at its end.
  kel::Object& scoreVisible = Child(gui, "ScoreVisible");
  kel::Object& scoreText = Child(scoreVisible, "PlayerScoreText", {0.0f, -3.89f, 0.0f});
  r.scoreText = &Text(scoreText, "", 0.52f, layer::kHudText);
  r.scoreVisible = &scoreVisible;

  // The best score and the end screen's share and leaderboard buttons, shown together.
  kel::Object& highScoreVisible = Child(gui, "HighScoreVisible");
  Text(Child(highScoreVisible, "BestLabel", {0.0f, 2.3f, 0.0f}), "BEST", 0.2f, layer::kHudText,
       vec4(0.72f, 0.78f, 1.0f, 0.85f));
  r.highScoreText = &Text(Child(highScoreVisible, "PlayerHighScoreText", {0.0f, 1.95f, 0.0f}), "0",
                          0.42f, layer::kHudText, vec4(1.0f, 0.86f, 0.55f, 1.0f));
  const vec2 small(0.78f, 0.66f);
  const vec3 slate(0.42f, 0.48f, 0.9f);
  Button(highScoreVisible, "LeaderBoards", {0.0f, -3.1f, 0.0f}, small, slate, "",
         art::Icon::Leaderboard, true, layer::kHud);
  Button(highScoreVisible, "TweetScore", {1.0f, -3.1f, 0.0f}, small, slate, "", art::Icon::Share,
         true, layer::kHud);
  r.highScoreVisible = &highScoreVisible;

  // The score bar: the ball's x scale is the way to the next point, filling from the left.
  kel::Object& bar = Child(gui, "ScoreBarMain", {0.0f, 3.96f, 0.0f});
  Sprite(bar, art::ScoreBarTrack(), art::kScoreBarSize, layer::kHud);
  kel::Object& ball = Child(bar, "ScoreBall", {-0.5f * art::kScoreBarSize.x, 0.0f, 0.0f});
  ball.localScale = {0.0f, 1.0f, 1.0f};
  auto& fill = Sprite(ball, art::ScoreBarFill(), art::kScoreBarSize, layer::kHud + 1,
                      kel::BlendMode::Additive);
  fill.pivot = {0.0f, 0.5f};
  r.scoreBar = &bar;
  r.scoreBall = &ball;
  // Shown by the round's start, hidden again at its end.
  bar.SetActive(false);

  // The end screen's replay and back buttons.
  r.replayButton =
      &Button(gui, "GoButton", {0.0f, -2.15f, 0.0f}, {2.7f, 0.68f}, vec3(0.36f, 0.5f, 1.0f),
              "PLAY AGAIN", art::Icon::Replay, true, layer::kHud);
  r.backButton = &Button(gui, "BackFromGame", {-1.0f, -3.1f, 0.0f}, small, slate, "",
                         art::Icon::Back, true, layer::kHud);

  // The pause panel, over a dimmed arena. Its items carry their highlight as first child.
  kel::Object& pause = Child(gui, "PauseMenu");
  Sprite(Child(pause, "Dim"), nullptr, vec2(60.0f), layer::kPause, kel::BlendMode::Alpha,
         vec4(0.0f, 0.0f, 0.02f, 0.55f));
  const vec2 panel(4.6f, 3.3f);
  Sprite(Child(pause, "Panel"), art::Panel(panel), panel, layer::kPause + 1);
  Text(Child(pause, "Title", {0.0f, 1.02f, 0.0f}), "PAUSED", 0.44f, layer::kPause + 3,
       vec4(0.85f, 0.9f, 1.0f, 1.0f));
  r.resume =
      &Button(pause, "Pause-ResumeRound", {0.0f, 0.12f, 0.0f}, {3.2f, 0.68f},
              vec3(0.36f, 0.5f, 1.0f), "RESUME", art::Icon::Replay, false, layer::kPause + 2);
  r.end = &Button(pause, "Pause-EndRound", {0.0f, -0.86f, 0.0f}, {3.2f, 0.68f},
                  vec3(0.85f, 0.3f, 0.45f), "END ROUND", art::Icon::Back, false, layer::kPause + 2);
  pause.SetActive(false);
  r.pauseMenu = &pause;
  return r;
}

// ---------------------------------------------------------------------------------------------

struct PlayerParts {
  kel::Object* root;
  kel::Object* touchSound;
};

PlayerParts BuildPlayer(kel::Scene& scene, kel::Object& swallow) {
  kel::Object& root = scene.CreateTemplate("PlayerMain");
  root.tag = "PlayerMain";
  kel::Object& spinner = Child(root, "PlayerSpinner");
  spinner.tag = "PlayerSpinner";
  kel::Object& body = Child(spinner, "PlayerActual", {0.0f, kStartRadius, 0.0f});
  body.tag = "PlayerActual";
  body.localScale = vec3(kBodyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBodyRadius / kBodyScale));

  // The body's units are 0.03 world units: 1 / kBodyScale turns world sizes into them.
  const float u = 1.0f / kBodyScale;
  auto& trail = body.Add<kel::Trail>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.012f;
  trail.startWidth = 0.13f;
  trail.endWidth = 0.01f;
  trail.startColor = vec4(0.6f, 0.92f, 1.0f, 1.0f);
  trail.endColor = vec4(0.35f, 0.4f, 1.0f, 0.0f);
  trail.texture = art::PlanetTrail();
  trail.blend = kel::BlendMode::Additive;
  trail.layer = layer::kTrail;

  kel::Object& extra = Child(body, "Planet16Collider");
  extra.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.2f * u));
  extra.SetActive(false);

  const art::PlanetLook look = art::FirstPlanetLook();
  const float globe = 2.0f * art::PlanetArtExtent(look) * kBodyRadius * u;
  Art(Child(body, "Globe"), art::FirstPlanet(), vec2(globe), layer::kPlanet);
  Sprite(Child(body, "Atmosphere"), Pick(art::Glow(), 0.5f), vec2(0.5f * u), layer::kPlanetGlow,
         kel::BlendMode::Additive, vec4(look.atmosphere, 0.7f));

  // A few sparkles shed along the orbit (the planet's normal particle effect).
  auto& dust = Child(body, "PlanetParticle").Add<kel::ParticleEffect>();
  dust.rateOverTime = 16.0f;
  dust.simulationSpace = kel::SimulationSpace::World;
  dust.startSpeed = {0.02f * u, 0.08f * u};
  dust.startLifetime = {0.45f, 0.9f};
  dust.startSize = {0.018f * u, 0.034f * u};
  dust.startColor = kel::ColorRange(vec4(0.6f, 0.9f, 1.0f, 0.9f), vec4(1.0f, 1.0f, 1.0f, 0.9f));
  dust.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  dust.texture = art::Spark();
  dust.blend = kel::BlendMode::Additive;
  dust.layer = layer::kTrail + 1;

  // Shown while the steer input is held: thrust streaming towards the centre as the planet climbs.
  kel::Object& touch = Child(body, "TouchParticle");
  auto& thrust = touch.Add<kel::ParticleEffect>();
  thrust.rateOverTime = 70.0f;
  thrust.simulationSpace = kel::SimulationSpace::World;
  thrust.shape.kind = kel::EmitShape::Kind::Cone;
  thrust.shape.direction = -90.0f;
  thrust.shape.angle = 40.0f;
  thrust.startSpeed = {0.5f * u, 1.1f * u};
  thrust.startLifetime = {0.18f, 0.34f};
  thrust.startSize = {0.035f * u, 0.065f * u};
  thrust.stretch = 0.03f;
  thrust.startColor =
      kel::ColorRange(vec4(0.55f, 0.85f, 1.0f, 0.9f), vec4(0.9f, 0.97f, 1.0f, 1.0f));
  thrust.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  thrust.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 0.4f}});
  thrust.texture = art::Spark();
  thrust.blend = kel::BlendMode::Additive;
  thrust.layer = layer::kTrail + 2;
  touch.SetActive(false);

  auto& planet = root.Add<PlayerScript>();
  planet.playerActual = &body;
  planet.playerSpinner = &spinner;
  planet.touchParticle = &touch;
  kel::Object& touchSound = scene.CreateTemplate("TouchSound");
  touchSound.Add<kel::AudioSource>().playOnAwake = true;
  touchSound.Add<DestroyAfterTime>().timer2 = 1.0f;
  planet.touchSound = &touchSound;
  planet.suckedIntoBlackholeParticle = &swallow;

  auto& contacts = body.Add<PlayerActualScript>();
  kel::Object& hit = Explosion(scene, "PlayerExplode", kPlanetBlue, 1.5f);
  auto& debris = Burst(hit, "Debris", 16, art::Spark());
  debris.startSpeed = {0.6f, 2.2f};
  debris.startSize = {0.04f, 0.08f};
  debris.startLifetime = {0.6f, 1.2f};
  debris.drag = 1.6f;
  debris.blend = kel::BlendMode::Alpha;
  debris.startColor = kel::ColorRange(vec4(look.base * 1.4f, 1.0f), vec4(look.second * 1.3f, 1.0f));
  debris.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  contacts.playerExplode = &hit;
  contacts.closeCall1Particle =
      &PopUp(scene, "CloseCall1Pop", "+1", vec3(0.75f, 0.95f, 1.0f), 0.4f);
  contacts.closeCall2Particle =
      &PopUp(scene, "CloseCall2Pop", "+2", vec3(1.0f, 0.88f, 0.45f), 0.48f);
  contacts.closeCall3Particle =
      &PopUp(scene, "CloseCall3Pop", "+3", vec3(1.0f, 0.5f, 0.85f), 0.56f);
  contacts.planet16ExtraCollider = &extra;
  return PlayerParts{&root, &touchSound};
}

// ---------------------------------------------------------------------------------------------

struct EnemyLook {
  const char* tag;
  const char* closeCallTag;
  vec3 tint;
  const art::Levels* body;
  float bodySize;  // world units
  float spin;
};

// The enemy's root; its body (the child that moves, shrinks and carries the tag, the trigger and
// the behaviour) is returned in *bodyOut.
template <class Kind>
kel::Object& Enemy(kel::Scene& scene, const EnemyLook& look, kel::Object*& bodyOut,
                   Kind*& behaviourOut) {
  kel::Object& root = scene.CreateTemplate(look.tag);
  kel::Object& body = Child(root, "Body");
  body.tag = look.tag;
  body.localScale = vec3(kEnemyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kEnemyRadius / kEnemyScale));
  const float u = 1.0f / kEnemyScale;
  Art(Child(body, "Glow"), art::Glow(), vec2(0.8f * u), layer::kEnemyGlow, kel::BlendMode::Additive,
      vec4(look.tint, 0.5f));
  ArtSprite& shell = Art(Child(body, "Shell"), *look.body, vec2(look.bodySize * u), layer::kEnemy);
  shell.spin = look.spin;
  kel::Object& closeCall = Child(body, "CloseCall");
  closeCall.tag = look.closeCallTag;
  closeCall.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kCloseCallRadius / kEnemyScale));
  // The halo marks where the planet's centre comes within reach of the close call.
  const float reach = kCloseCallRadius + kBodyRadius;
  ArtSprite& halo = Art(closeCall, art::CloseCallHalo(), vec2(2.0f * reach / 0.92f * u),
                        layer::kCloseCall, kel::BlendMode::Additive, vec4(look.tint, 0.4f));
  halo.spin = 24.0f;
  auto& behaviour = body.Add<Kind>();
  behaviour.enemyActual = &body;
  bodyOut = &body;
  behaviourOut = &behaviour;
  return root;
}

void BuildEnemies(kel::Scene& scene, Arena& arena, kel::Object& swallow) {
  kel::Object* body = nullptr;
  {
    Enemy01* mine = nullptr;
    EnemyLook look{"Enemy01", "CloseCall", kMineRed, &art::MineBody(), 0.42f, 40.0f};
    arena.enemy01 = &Enemy(scene, look, body, mine);
    mine->enemyExplodeParticle = &Explosion(scene, "Enemy01Explode", kMineRed, 1.0f);
    mine->suckedIntoBlackholeParticle = &swallow;
  }
  {
    Enemy03* reverser = nullptr;
    EnemyLook look{"Enemy03", "CloseCall2", kReverserCyan, &art::ReverserBody(), 0.4f, 200.0f};
    arena.enemy03 = &Enemy(scene, look, body, reverser);
    reverser->enemyExplodeParticle = &Explosion(scene, "Enemy03Explode", kReverserCyan, 1.0f);
    // The reversal: the arrows flash and spin the other way, with a cyan ring.
    kel::Object& flash = EffectRoot(scene, "SwitchDirectionParticle", 1.0f);
    auto& arrows = Burst(flash, "Arrows", 1, art::ArrowsGlyph());
    arrows.startSize = 0.55f;
    arrows.startLifetime = 0.65f;
    arrows.angularVelocity = -420.0f;
    arrows.startColor = vec4(kReverserCyan, 1.0f);
    arrows.sizeOverLifetime = Grow({{0.0f, 0.6f}, {0.3f, 1.35f}, {1.0f, 1.7f}});
    arrows.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.5f, 0.8f}, {1.0f, 0.0f}});
    Shockwave(flash, "Shock", kReverserCyan, 0.35f, 6.0f, 0.55f, 0.85f);
    Sparks(flash, kReverserCyan, 18, 3.2f, 0.07f, 0.6f);
    reverser->switchDirectionParticle = &flash;
  }
  {
    Enemy04* feeder = nullptr;
    EnemyLook look{"Enemy04", "CloseCall3", kFeederOrange, &art::FeederBody(), 0.42f, 0.0f};
    kel::Object& root = Enemy(scene, look, body, feeder);
    arena.enemy04 = &root;
    const float u = 1.0f / kEnemyScale;
    body->FindChild("Shell")->Get<ArtSprite>()->pulseAmount = 0.07f;
    body->FindChild("Shell")->Get<ArtSprite>()->pulseRate = 1.6f;
    Art(Child(*body, "Corona"), art::FeederCorona(), vec2(0.42f * u), layer::kEnemy + 1,
        kel::BlendMode::Additive, vec4(1.0f, 0.8f, 0.55f, 0.9f))
        .spin = -90.0f;
    // Rings that keep rolling off it, like a heartbeat.
    auto& pulse = Child(*body, "Pulse").Add<kel::ParticleEffect>();
    pulse.rateOverTime = 1.6f;
    pulse.maxParticles = 4;
    pulse.startSpeed = 0.0f;
    pulse.startSize = 0.3f * u;
    pulse.startLifetime = 0.9f;
    pulse.startColor = vec4(kFeederOrange, 0.55f);
    pulse.sizeOverLifetime = Grow({{0.0f, 1.0f}, {1.0f, 2.3f}});
    pulse.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
    pulse.texture = art::ShockRing();
    pulse.blend = kel::BlendMode::Additive;
    pulse.layer = layer::kEnemyGlow + 1;
    feeder->enemyExplodeParticle = &Explosion(scene, "Enemy04Explode", kFeederOrange, 1.0f);
    // The feeding: an orange ring rolling out of the hole and motes pulled into it.
    kel::Object& blast = EffectRoot(scene, "BlackholeBlast", 1.2f);
    Flash(blast, kFeederOrange, 0.8f, 0.3f);
    Shockwave(blast, "Shock", kFeederOrange, 0.45f, 7.0f, 0.75f, 0.9f);
    auto& motes = Burst(blast, "Motes", 28, art::Spark());
    motes.shape.kind = kel::EmitShape::Kind::Circle;
    motes.shape.radius = 0.9f;
    motes.shape.fromEdge = true;
    motes.radialVelocity = -1.5f;
    motes.orbitalVelocity = -160.0f;
    motes.killRadius = 0.12f;
    motes.simulationSpace = kel::SimulationSpace::Local;
    motes.startLifetime = {0.45f, 0.6f};
    motes.startSize = {0.04f, 0.07f};
    motes.stretch = 0.05f;
    motes.startColor = kel::ColorRange(vec4(1.0f, 0.8f, 0.45f, 1.0f), vec4(1.0f, 0.5f, 0.2f, 1.0f));
    motes.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.4f}});
    feeder->blackholeBlast = &blast;
  }
}

// The power-up's look and effect templates. Its behaviour sits on "Body" when it comes; until then
// a copy only waits where it was made.
void BuildPower(kel::Scene& scene, Arena& arena, kel::Object& swallow) {
  kel::Object& root = scene.CreateTemplate("Power01");
  kel::Object& body = Child(root, "Body");
  body.localScale = vec3(kEnemyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.13f / kEnemyScale));
  const float u = 1.0f / kEnemyScale;
  const vec3 gold(1.0f, 0.85f, 0.35f), white(0.7f, 0.95f, 1.0f);
  kel::Object& points = Child(body, "PowerPoints");
  Art(Child(points, "Glow"), art::Glow(), vec2(0.6f * u), layer::kEnemyGlow,
      kel::BlendMode::Additive, vec4(gold, 0.7f));
  Art(Child(points, "Ring"), art::CloseCallHalo(), vec2(0.36f * u), layer::kEnemy,
      kel::BlendMode::Additive, vec4(gold, 1.0f))
      .spin = 60.0f;
  Sprite(Child(points, "Value"), art::PopText("+3"), vec2(0.3f * u), layer::kEnemy + 1,
         kel::BlendMode::Alpha, vec4(1.0f, 0.95f, 0.7f, 1.0f));
  points.SetActive(false);
  kel::Object& bomb = Child(body, "PowerExplode");
  Art(Child(bomb, "Glow"), art::Glow(), vec2(0.66f * u), layer::kEnemyGlow,
      kel::BlendMode::Additive, vec4(white, 0.8f));
  ArtSprite& core = Art(Child(bomb, "Core"), art::Glow(), vec2(0.24f * u), layer::kEnemy,
                        kel::BlendMode::Additive, vec4(1.0f));
  core.pulseAmount = 0.2f;
  core.pulseRate = 3.0f;
  Sprite(Child(bomb, "Ring"), art::ShockRing(), vec2(0.4f * u), layer::kEnemy + 1,
         kel::BlendMode::Additive, vec4(white, 0.9f));
  bomb.SetActive(false);
  arena.power = &root;
  arena.powerPoints = &points;
  arena.powerExplode = &bomb;
  arena.pointExplode = &PopUp(scene, "PointExplode", "+3", gold, 0.56f);
  // The blast that clears enemies near the planet.
  kel::Object& explode = EffectRoot(scene, "Explode", 0.6f);
  explode.tag = "Explode";
  explode.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(1.6f));
  Flash(explode, white, 1.6f, 0.3f);
  Shockwave(explode, "Shock", white, 0.4f, 8.0f, 0.55f, 1.0f);
  Sparks(explode, white, 36, 6.0f, 0.1f, 0.6f);
  arena.explode = &explode;
  arena.powerExplodeParticle = &Explosion(scene, "PowerExplodeParticle", gold, 0.9f);
  arena.suckedIn = &swallow;
}

}  // namespace

std::vector<std::string> EnemyListKinds() {
  return {"Enemy01", "Enemy01", "Enemy03", "Enemy04", "Enemy01", "Enemy03", "Enemy01", "Enemy04"};
}

Arena BuildArena(kel::Scene& scene, kel::Object* music) {
  Arena arena;
  // The markers come before the camera holder: they are measured at the start of a round before
  // the round-start shake first moves the camera.
  BuildScreenBounds(scene);
  kel::Object& cameraObject = BuildCamera(scene, arena);
  BuildSky(scene);
  Hole hole = BuildBlackHole(scene);
  arena.blackHole = hole.hole;
  BuildRings(scene, arena);
  kel::Object& spawnLocation = scene.Create("SpawnLocation");
  if (!music) {
    music = &scene.Create("GameMusicPlayer");
    music->Add<kel::AudioSource>().loop = true;
  }
  arena.music = music;
  RoundScreen screen = BuildRoundScreen(scene);
  arena.gameGUI = screen.gui;
  arena.pauseMenu = screen.pauseMenu;

  kel::Object& swallow = Swallow(scene);
  PlayerParts player = BuildPlayer(scene, swallow);
  arena.player = player.root;
  BuildEnemies(scene, arena, swallow);
  BuildPower(scene, arena, swallow);

  kel::Object& swell = EffectRoot(scene, "BlackholeExpand", 1.0f);
  auto& swellRing = Shockwave(swell, "Ring", vec3(1.0f, 0.55f, 0.35f), 0.45f, 4.6f, 0.9f, 0.6f);
  swellRing.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.12f, 1.0f}, {1.0f, 0.0f}});
  swellRing.layer = layer::kHalo + 1;
  kel::Object& leave = Explosion(scene, "ExplodeParticle", vec3(0.75f, 0.55f, 1.0f), 2.2f);
  kel::Object& pauseEnd = Explosion(scene, "PauseParticle", vec3(0.7f, 0.85f, 1.0f), 0.6f);

  Gameplay& g = scene.Create("Gameplay").Add<Gameplay>();
  g.mainCamera = &cameraObject;
  g.replayButton = screen.replayButton;
  g.backButton = screen.backButton;
  g.highScoreVisible = screen.highScoreVisible;
  g.scoreVisible = screen.scoreVisible;
  g.playerScoreText = screen.scoreText;
  g.playerHighScoreText = screen.highScoreText;
  g.GameMusicPlayer = music;
  g.player = player.root;
  g.blackHole = hole.hole;
  g.blackHoleInnerParticle = hole.inner;
  g.deathParticle01 = hole.death1;
  g.deathParticle02 = hole.death2;
  g.blackholeExpand = &swell;
  for (const std::string& kind : EnemyListKinds()) {
    g.enemiesToSpawn.push_back(kind == "Enemy01"   ? arena.enemy01
                               : kind == "Enemy03" ? arena.enemy03
                                                   : arena.enemy04);
  }
  g.spawnLocation = &spawnLocation;
  g.powerToSpawn = arena.power;
  g.playerScoreBall = screen.scoreBall;
  g.playerScoreBarMain = screen.scoreBar;
  g.explodeParticle = &leave;
  g.pauseMenu = screen.pauseMenu;
  g.pauseMenuPlay = screen.resume;
  g.pauseMenuExit = screen.end;
  g.pauseParticle = &pauseEnd;
  arena.gameplay = &g;
  arena.touchSound = player.touchSound;
  return arena;
}

}  // namespace scene
