#include "scene/arena/Enemy0506Content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "enemies/Enemy01.h"
#include "enemies/Enemy05.h"
#include "enemies/Enemy06.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/TriggerVolume.h"
#include "scene/arena/ArenaKit.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetArt.h"

namespace scene {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using paint::AngleOf;
using paint::Canvas;
using paint::Cover;
using paint::Gauss;
using paint::kTwoPi;
using paint::Over;
using paint::Smooth;

// The arena's drawing layers and enemy sizes, so these kinds sit among the others exactly as they
// do: same depth, same trigger, same close-call reach.
using namespace arenakit;  // NOLINT: the arena's builders

// Body units per world unit.
constexpr float kU = 1.0f / kEnemyScale;

const vec3 kPodLime(0.62f, 1.0f, 0.18f);
const vec3 kBladeYellow(1.0f, 0.95f, 0.2f);

// Art, at ±1 art units like the other enemies, painted at twice the largest level and averaged.

// A dark rim just outside a shape, so it reads against glows and rings.
vec4 Outline(float sd, float aa, float width) {
  return vec4(vec3(0.0f), 0.85f * Cover(sd - width, aa));
}

// The levels of the picture `painting` makes `size` texels across, declared now and painted when
// first wanted.
std::vector<kel::TexturePtr> Blended(int size, const std::string& name,
                                     std::function<Canvas()> painting) {
  const int half = (size + 1) / 2;
  return paint::BlendedLevelsLater(half, half, name, 16,
                                   [painting] { return paint::Half(painting()); });
}

// Distance from p to the walls of its honeycomb cell (positive inside), and the cell's centre.
std::pair<float, vec2> Honeycomb(vec2 p, float spacing) {
  const vec2 a(spacing, 0.0f), b(0.5f * spacing, 0.8660254f * spacing);
  // Lattice coordinates, then the nearest of the surrounding lattice points.
  float j = p.y / b.y, i = (p.x - j * b.x) / a.x;
  vec2 best(0.0f);
  float bestD = 1e9f;
  for (int dj = -1; dj <= 2; ++dj) {
    for (int di = -1; di <= 2; ++di) {
      vec2 c = a * (std::floor(i) + static_cast<float>(di)) +
               b * (std::floor(j) + static_cast<float>(dj));
      float d = glm::length(p - c);
      if (d < bestD) {
        bestD = d;
        best = c;
      }
    }
  }
  // The cell's walls are the bisectors with its six neighbours.
  float edge = 1e9f;
  for (int k = 0; k < 6; ++k) {
    float angle = static_cast<float>(k) * kTwoPi / 6.0f;
    vec2 dir(std::cos(angle), std::sin(angle));
    edge = std::min(edge, 0.5f * spacing - glm::dot(p - best, dir));
  }
  return {edge, best};
}

// Enemy05's pod: a lumpy lime hive, its honeycomb packed with glowing seeds.
const std::vector<kel::TexturePtr>& PodBody() {
  constexpr int kSize = 256;
  static const std::vector<kel::TexturePtr> levels = Blended(kSize, "enemy05-pod", [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    const vec3 key = glm::normalize(vec3(-0.5f, 0.6f, 0.65f));
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float theta = AngleOf(p);
      float rim = 0.7f + 0.03f * std::sin(6.0f * theta + 0.5f) + 0.015f * std::sin(11.0f * theta);
      float sd = r - rim;
      vec4 out = Outline(sd, aa, 0.045f);
      float cover = Cover(sd, aa);
      if (cover <= 0.0f) return out;
      vec2 q = p / rim;
      vec3 n(q, std::sqrt(std::max(0.0f, 1.0f - glm::dot(q, q))));
      float diff = std::max(glm::dot(n, key), 0.0f);
      auto [edge, cell] = Honeycomb(p + vec2(0.03f, 0.0f), 0.25f);
      // Dark membrane between the cells, lit like a sphere.
      vec3 col = vec3(0.04f, 0.16f, 0.03f) * (0.45f + 0.8f * diff);
      float wall = 1.0f - Smooth(0.012f, 0.03f, edge);
      col = glm::mix(col, vec3(0.42f, 0.78f, 0.1f) * (0.35f + 0.9f * diff), wall);
      // A seed in every cell, brightest in the middle of the pod, buried near its rim.
      float depth = 1.0f - Smooth(0.35f, 0.68f, glm::length(cell));
      float seed = glm::length(p + vec2(0.03f, 0.0f) - cell);
      float seedCover = Cover(seed - 0.07f, aa) * (1.0f - wall);
      vec3 hot = glm::mix(kPodLime, vec3(1.0f, 1.0f, 0.75f), 1.0f - Smooth(0.0f, 0.06f, seed));
      col = glm::mix(col, hot * (0.35f + 0.65f * depth), seedCover);
      col += kPodLime * (0.25f * Gauss(seed, 0.09f) * depth * (1.0f - wall));
      // A glossy skin: a lime rim and a highlight towards the light.
      col += vec3(0.55f, 1.0f, 0.3f) * (0.55f * Gauss(sd + 0.03f, 0.02f));
      col += vec3(0.9f, 1.0f, 0.85f) *
             (0.5f *
              std::pow(std::max(glm::dot(n, glm::normalize(key + vec3(0, 0, 1))), 0.0f), 24.0f));
      return Over(out, vec4(glm::min(col, vec3(1.0f)) * cover, cover));
    });
    return c;
  });
  return levels;
}

// Enemy06's blade: a lemon-yellow ring with swept saw teeth round a hollow middle, a gem on three
// spokes at its hub.
const std::vector<kel::TexturePtr>& BladeBody() {
  constexpr int kSize = 256;
  static const std::vector<kel::TexturePtr> levels = Blended(kSize, "enemy06-blade", [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    constexpr int kTeeth = 7;
    constexpr float kInner = 0.44f, kBand = 0.66f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float theta = AngleOf(p);
      // Each tooth rises from the band to its tip going counter-clockwise, then drops: a saw
      // that cuts the way the ring turns.
      float phase = std::fmod(theta / kTwoPi * kTeeth, 1.0f);
      float outer = kBand + 0.27f * std::pow(phase, 1.4f);
      float ring = std::max(r - outer, kInner - r);
      float hub = r - 0.13f;
      float spokes = 1e9f;
      for (int k = 0; k < 3; ++k) {
        float a = static_cast<float>(k) * kTwoPi / 3.0f + 0.3f;
        vec2 d(std::cos(a), std::sin(a));
        spokes = std::min(spokes, paint::Segment(p, d * 0.1f, d * (kInner + 0.02f), 0.03f));
      }
      float shape = std::min(ring, std::min(hub, spokes));
      vec4 out = Outline(shape, aa, 0.045f);

      float spokeCover = Cover(spokes, aa);
      if (spokeCover > 0.0f) {
        out = Over(out, vec4(vec3(0.42f, 0.38f, 0.05f) * spokeCover, spokeCover));
      }
      float ringCover = Cover(ring, aa);
      if (ringCover > 0.0f) {
        // Rounded across the band like a torus, lit from the upper left.
        float across = std::clamp((r - 0.55f) / 0.11f, -1.0f, 1.0f);
        vec3 n(p / std::max(r, 1e-4f) * across, std::sqrt(std::max(0.0f, 1.0f - across * across)));
        float diff = std::max(glm::dot(n, glm::normalize(vec3(-0.5f, 0.6f, 0.65f))), 0.0f);
        vec3 col =
            glm::mix(vec3(0.46f, 0.43f, 0.03f), vec3(1.0f, 0.97f, 0.24f), 0.25f + 0.75f * diff);
        // An engraved groove on the band and bright cutting edges on the teeth.
        col *= 1.0f - 0.55f * Gauss(r - 0.55f, 0.012f);
        float tooth = Smooth(kBand, kBand + 0.2f, r);
        col = glm::mix(col, vec3(1.0f, 1.0f, 0.6f), tooth * (0.4f + 0.6f * phase));
        col += vec3(1.0f, 0.95f, 0.7f) * (0.6f * Gauss(r - outer + 0.015f, 0.012f) * tooth);
        out = Over(out, vec4(glm::min(col, vec3(1.0f)) * ringCover, ringCover));
      }
      float hubCover = Cover(hub, aa);
      if (hubCover > 0.0f) {
        vec3 col =
            glm::mix(vec3(1.0f, 1.0f, 0.85f), vec3(1.0f, 0.9f, 0.1f), Smooth(0.0f, 0.13f, r));
        out = Over(out, vec4(col * hubCover, hubCover));
      }
      return out;
    });
    return c;
  });
  return levels;
}

// Sized in world units, on a body in its own units.
ArtSprite& Art(kel::Object& o, const std::vector<kel::TexturePtr>& levels, float worldSize,
               int layer, kel::BlendMode blend = kel::BlendMode::Alpha, vec4 color = vec4(1.0f)) {
  return arenakit::Art(o, levels, worldSize * kU, layer, blend, color);
}

// A flash, a ring and sparks in the kind's colour, like every explosion of the round, a little
// tighter: the ring gets to its reach a touch sooner and the sparks spread less.
kel::Object& Explosion(kel::Scene& scene, const std::string& name, vec3 tint) {
  kel::Object& root = EffectRoot(scene, name, 1.4f);
  auto& flash = Flash(root, tint, 0.85f, 0.24f, 0.55f, 0.85f);
  // The level near the flash's size on screen (about 100 pixels at its widest).
  const art::Levels& glow = art::Glow();
  flash.texture = glow[std::min<size_t>(1, glow.size() - 1)];
  auto& shock = Shockwave(root, "Shock", tint, 0.3f, 4.5f, 0.45f, 0.9f);
  shock.sizeOverLifetime = Grow({{0.0f, 1.0f}, {0.35f, 3.2f}, {1.0f, 4.5f}});
  auto& sparks = Sparks(root, tint, 24, 4.2f, 0.09f, 0.75f);
  sparks.startSpeed = {1.7f, 4.2f};
  sparks.startSize = {0.055f, 0.09f};
  sparks.startLifetime = {0.38f, 0.75f};
  return root;
}

// Root > "Body": the enemy's tag, trigger, glow, shell and close-call halo, as the arena's other
// enemies are built, so contacts and close calls work the same for every kind.
kel::Object& EnemyBody(kel::Scene& scene, const std::string& name, const char* tag,
                       const char* closeCallTag, vec3 tint, kel::Object*& bodyOut) {
  kel::Object& root = scene.CreateTemplate(name);
  kel::Object& body = Child(root, "Body");
  body.tag = tag;
  body.localScale = vec3(kEnemyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kEnemyRadius * kU));
  Art(Child(body, "Glow"), art::Glow(), 0.8f, layer::kEnemyGlow, kel::BlendMode::Additive,
      vec4(tint, 0.55f));
  kel::Object& closeCall = Child(body, "CloseCall");
  closeCall.tag = closeCallTag;
  closeCall.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kCloseCallRadius * kU));
  // The halo marks where the planet's centre comes within reach of the close call.
  const float reach = kCloseCallRadius + kBodyRadius;
  Art(closeCall, art::CloseCallHalo(), 2.0f * reach / 0.92f, layer::kCloseCall,
      kel::BlendMode::Additive, vec4(tint, 0.4f))
      .spin = 24.0f;
  bodyOut = &body;
  return root;
}

kel::Object& BuildPod(kel::Scene& scene, const Enemy0506Inputs& existing, Enemy0506Content& out) {
  kel::Object* body = nullptr;
  kel::Object& root = EnemyBody(scene, "Enemy05Pod", "Enemy05", "CloseCall", kPodLime, body);
  ArtSprite& shell = Art(Child(*body, "Shell"), PodBody(), 0.4f, layer::kEnemy);
  shell.spin = -25.0f;
  // Full to bursting: it swells and settles like something breathing inside.
  shell.pulseAmount = 0.06f;
  shell.pulseRate = 2.2f;
  // Spores seeping out of it, left behind where it passed.
  auto& spores = Child(*body, "Spores").Add<kel::ParticleEffect>();
  spores.rateOverTime = 9.0f;
  spores.maxParticles = 16;
  spores.shape.kind = kel::EmitShape::Kind::Circle;
  spores.shape.radius = 0.16f * kU;
  spores.shape.fromEdge = true;
  spores.startSpeed = {0.04f, 0.14f};
  spores.startLifetime = {0.5f, 0.9f};
  spores.startSize = {0.025f, 0.045f};
  spores.startColor =
      kel::ColorRange(vec4(kPodLime, 0.9f), vec4(glm::mix(kPodLime, vec3(1.0f), 0.5f), 0.9f));
  spores.colorOverLifetime = Fade({{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.0f}});
  spores.simulationSpace = kel::SimulationSpace::World;
  spores.texture = art::Spark();
  spores.blend = kel::BlendMode::Additive;
  spores.layer = layer::kEnemyGlow + 1;

  auto& pod = body->Add<Enemy01>();
  pod.enemyActual = body;
  out.enemy05PodExplode = &Explosion(scene, "Enemy05PodExplode", kPodLime);
  pod.enemyExplodeParticle = out.enemy05PodExplode;
  pod.suckedIntoBlackholeParticle = existing.suckedIntoBlackholeParticle;
  return root;
}

kel::Object& BuildBlade(kel::Scene& scene, const Enemy0506Inputs& existing, Enemy0506Content& out) {
  kel::Object* body = nullptr;
  kel::Object& root = EnemyBody(scene, "Enemy06", "Enemy06", "CloseCall2", kBladeYellow, body);
  // Its path is what sets it apart: a yellow wake that curls once it orbits; the yellow keeps
  // it apart from the orange feeder and the lime pods.
  Wake(*body, 0.7f, 0.015f, 0.14f, vec4(1.0f, 0.97f, 0.4f, 0.8f), vec4(1.0f, 0.85f, 0.1f, 0.0f));
  Art(Child(*body, "Shell"), BladeBody(), 0.44f, layer::kEnemy).spin = 320.0f;

  auto& blade = body->Add<Enemy06>();
  blade.enemyActual = body;
  out.enemy06Explode = &Explosion(scene, "Enemy06Explode", kBladeYellow);
  blade.enemyExplodeParticle = out.enemy06Explode;
  blade.suckedIntoBlackholeParticle = existing.suckedIntoBlackholeParticle;
  return root;
}

kel::Object& BuildFocus(kel::Scene& scene, const Enemy0506Inputs& existing) {
  kel::Object& focus = scene.Create("Enemy06Focus");
  focus.tag = "Enemy06Focus";
  if (existing.turnFocus) {
    existing.turnFocus(focus, kFocusTurn);
  } else {
    kel::ObjectRef ref = &focus;
    scene.AddFrameStartHook([ref, &scene] {
      if (kel::Object* f = ref.get()) {
        f->Rotate({0.0f, 0.0f, kFocusTurn * scene.time().deltaTime() * 60.0f});
      }
    });
  }
  return focus;
}

}  // namespace

Enemy0506Content BuildEnemy0506Templates(kel::Scene& scene, const Enemy0506Inputs& existing) {
  Enemy0506Content out;
  out.enemy05Pod = &BuildPod(scene, existing, out);
  kel::Object& spawner = scene.CreateTemplate("Enemy05");
  spawner.Add<Enemy05>().enemy5a = out.enemy05Pod;
  out.enemy05 = &spawner;
  out.enemy06 = &BuildBlade(scene, existing, out);
  out.focus = &BuildFocus(scene, existing);
  return out;
}

}  // namespace scene
