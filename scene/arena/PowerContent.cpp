#include "scene/arena/PowerContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "effects/CalmFlash.h"
#include "effects/ExplosionCustomizer.h"
#include "effects/ScoreExplode.h"
#include "engine/ParticleEffect.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "engine/TriggerVolume.h"
#include "round/Power01.h"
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
using paint::Pm;
using paint::Smooth;

// The arena's layers and builders; a swallowed power-up shrinks from an enemy's scale.
using namespace arenakit;  // NOLINT: the arena's builders

// World units: the pickup's trigger and the star's size.
constexpr float kPickupRadius = 0.15f;
constexpr float kStarSize = 0.46f;
// The blast's trigger at its full size, in world units, and how it grows.
constexpr float kBlastRadius = 1.6f;
constexpr float kBlastStartScale = 0.15f;
constexpr float kBlastSpeed = 0.045f;  // per 1/60 s: full size in about 0.31 s

const vec3 kGold(1.0f, 0.78f, 0.25f);
const vec3 kElectric(0.25f, 0.62f, 1.0f);

// A star with n points reaching radius r; m (2 … n) sets how deep the notches are, 2 deepest.
float StarDistance(vec2 p, float r, int n, float m) {
  const float an = paint::kPi / static_cast<float>(n);
  const float en = paint::kPi / m;
  const vec2 acs(std::cos(an), std::sin(an));
  const vec2 ecs(std::cos(en), std::sin(en));
  // The angle is measured from +y, so one point is straight up.
  float bn = std::fmod(std::atan2(p.x, p.y) + 2.0f * paint::kTwoPi, 2.0f * an) - an;
  p = glm::length(p) * vec2(std::cos(bn), std::abs(std::sin(bn)));
  p -= r * acs;
  p += ecs * std::clamp(-glm::dot(p, ecs), 0.0f, r * acs.y / ecs.y);
  return glm::length(p) * (p.x < 0.0f ? -1.0f : 1.0f);
}

// Signed distance to a closed polygon.
template <size_t N>
float PolygonDistance(vec2 p, const std::array<vec2, N>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    vec2 e = v[j] - v[i], w = p - v[i];
    vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A faceted star: bright where the facets face the light from the top left, with a dark rim so
// it holds its shape over the rings and the sky.
vec4 StarTexel(vec2 p, float sd, float aa, vec3 core, vec3 edge, vec3 rim) {
  float cover = Cover(sd, aa);
  float outline = 0.8f * Cover(sd - 0.05f, aa);
  vec4 out(0.0f, 0.0f, 0.0f, outline);
  if (cover <= 0.0f) return out;
  float depth = Smooth(0.0f, 0.5f, -sd);
  vec3 col = glm::mix(edge, core, depth);
  // The facets: each point's left half a little brighter than its right.
  float facet = std::sin(std::atan2(p.x, p.y) * 5.0f);
  col *= 0.9f + 0.12f * facet;
  col = glm::mix(col, rim, Gauss(sd + 0.035f, 0.018f) * 0.8f);
  col += vec3(1.0f) * 0.35f *
         std::exp(-glm::dot(p - vec2(-0.12f, 0.16f), p - vec2(-0.12f, 0.16f)) * 30.0f);
  return paint::Over(out, Pm(glm::min(col, vec3(1.0f)), cover));
}

// The points star: five plump golden points, white-hot in the middle where its "+3" sits.
const art::Levels& GoldStar() {
  constexpr int kSize = 256;
  static const art::Levels levels =
      paint::BlendedLevelsLater(kSize, kSize, "power-gold-star", 16, [] {
        Canvas c(kSize, 1.0f);
        const float aa = c.texel() * 1.3f;
        c.Paint([&](vec2 p) {
          float sd = StarDistance(p, 0.9f, 5, 3.2f) - 0.04f;
          return StarTexel(p, sd, aa, vec3(1.0f, 0.97f, 0.82f), vec3(1.0f, 0.68f, 0.12f),
                           vec3(1.0f, 0.93f, 0.6f));
        });
        return c;
      });
  return levels;
}

// The blast star: eight sharp points in electric blue, dark in the middle so the bolt shows.
const art::Levels& ShockStar() {
  constexpr int kSize = 256;
  static const art::Levels levels =
      paint::BlendedLevelsLater(kSize, kSize, "power-shock-star", 16, [] {
        Canvas c(kSize, 1.0f);
        const float aa = c.texel() * 1.3f;
        c.Paint([&](vec2 p) {
          float sd = StarDistance(p, 0.95f, 8, 2.6f) - 0.02f;
          return StarTexel(p, sd, aa, vec3(0.04f, 0.16f, 0.52f), vec3(0.35f, 0.85f, 1.0f),
                           vec3(0.8f, 0.97f, 1.0f));
        });
        return c;
      });
  return levels;
}

// A lightning bolt, white with a thin dark-blue outline.
const art::Levels& Bolt() {
  constexpr int kSize = 128;
  static const art::Levels levels = paint::BlendedLevelsLater(kSize, kSize, "power-bolt", 16, [] {
    Canvas c(kSize, 1.0f);
    const float aa = c.texel() * 1.3f;
    const std::array<vec2, 7> bolt = {vec2(0.12f, 0.92f),   vec2(-0.5f, 0.02f), vec2(-0.06f, 0.02f),
                                      vec2(-0.26f, -0.92f), vec2(0.52f, 0.14f), vec2(0.08f, 0.14f),
                                      vec2(0.34f, 0.92f)};
    c.Paint([&](vec2 p) {
      float sd = PolygonDistance(p, bolt);
      vec4 out(vec3(0.0f, 0.05f, 0.2f) * 0.9f, 0.9f);
      out *= Cover(sd - 0.09f, aa);
      vec3 fill = glm::mix(vec3(0.75f, 0.93f, 1.0f), vec3(1.0f), Smooth(-0.3f, 0.6f, p.y));
      return paint::Over(out, Pm(fill, Cover(sd, aa)));
    });
    return c;
  });
  return levels;
}

// A jagged ring of light, like arcs crackling round the blast power-up (light, white).
kel::TexturePtr CrackleRing() {
  constexpr int kSize = 128;
  static const kel::TexturePtr ring = paint::Later("power-crackle-ring", kSize, kSize, [] {
    Canvas c(kSize, 1.0f);
    c.Light([](vec2 p) {
      float a = paint::AngleOf(p);
      float r = glm::length(p);
      float wobble = 0.05f * std::sin(a * 23.0f) + 0.03f * std::sin(a * 41.0f + 1.3f);
      float arcs = Smooth(0.1f, 0.5f, std::sin(a * 3.0f) * 0.5f + 0.5f);
      float line = Gauss(r - 0.78f - wobble, 0.022f) * arcs;
      return vec3(std::min(1.0f, line * 1.2f) * (1.0f - Smooth(0.93f, 1.0f, r)));
    });
    return paint::ToLight(c, "power-crackle-ring");
  });
  return ring;
}

// The glow behind a look, breathing softly; the two looks breathe at different paces.
void Glow(kel::Object& look, vec3 tint, float rate) {
  const float u = 1.0f / kEnemyScale;
  ArtSprite& glow = Art(Child(look, "Glow"), art::Glow(), 0.95f * u, layer::kEnemyGlow,
                        kel::BlendMode::Additive, vec4(tint, 0.75f));
  glow.pulseAmount = 0.16f;
  glow.pulseRate = rate;
}

kel::Object& PointsLook(kel::Object& body) {
  const float u = 1.0f / kEnemyScale;
  kel::Object& look = Child(body, "PowerPoints");
  Glow(look, kGold, 1.1f);
  ArtSprite& star =
      Art(Child(look, "Star"), GoldStar(), kStarSize * u, layer::kEnemy, kel::BlendMode::Alpha);
  star.spin = 35.0f;
  star.pulseAmount = 0.05f;
  star.pulseRate = 1.1f;
  // Upright whatever the star does, so the value always reads.
  Text(Child(look, "Value"), "+3", 0.17f * u, layer::kEnemy + 1, vec4(0.42f, 0.2f, 0.02f, 1.0f));
  look.SetActive(false);
  return look;
}

kel::Object& BlastLook(kel::Object& body) {
  const float u = 1.0f / kEnemyScale;
  kel::Object& look = Child(body, "PowerExplode");
  Glow(look, kElectric, 2.4f);
  ArtSprite& crackle =
      Art(Child(look, "Crackle"), {CrackleRing()}, 0.72f * u, layer::kEnemyGlow + 1,
          kel::BlendMode::Additive, vec4(0.6f, 0.9f, 1.0f, 0.95f));
  crackle.spin = -260.0f;
  ArtSprite& star =
      Art(Child(look, "Star"), ShockStar(), kStarSize * u, layer::kEnemy, kel::BlendMode::Alpha);
  star.spin = -70.0f;
  star.pulseAmount = 0.05f;
  star.pulseRate = 2.4f;
  Art(Child(look, "Bolt"), Bolt(), 0.24f * u, layer::kEnemy + 1, kel::BlendMode::Alpha);
  look.SetActive(false);
  return look;
}

// "+3" that swells where the power-up was and fades; a few golden sparks fly off it.
kel::Object& PointExplode(kel::Scene& scene) {
  kel::Object& root = scene.CreateTemplate("PointExplode");
  auto& text = Text(root, "", 0.42f, layer::kPopups, vec4(1.0f, 0.86f, 0.35f, 1.0f));
  auto& pop = root.Add<ScoreExplode>();
  pop.actualText = &text;
  pop.scoreText = "+3";
  auto& sparks = Burst(root, "Sparks", 14, art::Spark());
  sparks.startSpeed = {0.8f, 2.2f};
  sparks.startSize = {0.04f, 0.08f};
  sparks.startLifetime = {0.3f, 0.6f};
  sparks.startColor = kel::ColorRange(vec4(1.0f, 0.95f, 0.7f, 1.0f), vec4(kGold, 1.0f));
  sparks.drag = 2.4f;
  sparks.stretch = 0.04f;
  sparks.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  sparks.layer = layer::kPopups - 1;
  return root;
}

// The blast: a ring whose front is the trigger's edge, growing with the object to its full reach,
// a flash at its heart and sparks thrown out with it.
kel::Object& Blast(kel::Scene& scene) {
  kel::Object& root = scene.CreateTemplate("Explode");
  root.tag = "Explode";
  root.localScale = vec3(kBlastStartScale);
  root.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kBlastRadius));
  auto& growth = root.Add<ExplosionCustomizer>();
  growth.speed = kBlastSpeed;
  growth.highScale = 1.0f;
  // The ring picture's front lies at 0.85 of its half size.
  const float ringSize = 2.0f * kBlastRadius / 0.85f;
  auto& ring = Child(root, "Ring").Add<kel::SpriteRenderer>(art::ShockRing(), vec2(ringSize));
  ring.blend = kel::BlendMode::Additive;
  ring.layer = layer::kEffects + 1;
  ring.color = vec4(0.55f, 0.85f, 1.0f, 1.0f);
  auto& inner =
      Child(root, "InnerRing").Add<kel::SpriteRenderer>(art::ShockRing(), vec2(ringSize * 0.8f));
  inner.blend = kel::BlendMode::Additive;
  inner.layer = layer::kEffects;
  inner.color = vec4(0.9f, 0.97f, 1.0f, 0.55f);
  // With less motion asked for, the blast is a faint ring and no flash: it still shows its reach.
  for (kel::SpriteRenderer* r : {&ring, &inner}) r->object().Add<CalmFlash>().keep = 0.35f;
  // Particles are sized by the object's scale when they are born, which is small: these numbers
  // are per unit of the full-size blast, divided by the start scale.
  const float k = 1.0f / kBlastStartScale;
  auto& flash = Burst(root, "Flash", 1, art::Glow().front());
  flash.startSize = 1.2f * k;
  flash.startLifetime = 0.3f;
  flash.startColor = vec4(0.8f, 0.93f, 1.0f, 0.9f);
  flash.sizeOverLifetime = Grow({{0.0f, 0.5f}, {0.3f, 1.2f}, {1.0f, 1.4f}});
  flash.colorOverLifetime = Fade({{0.0f, 1.0f}, {1.0f, 0.0f}});
  flash.object().Add<CalmFlash>().keep = 0.0f;
  auto& sparks = Burst(root, "Sparks", 40, art::Spark());
  sparks.startSpeed = {2.5f * k, 5.5f * k};
  sparks.startSize = {0.05f * k, 0.1f * k};
  sparks.startLifetime = {0.2f, 0.32f};
  sparks.startColor = kel::ColorRange(vec4(1.0f), vec4(kElectric, 1.0f));
  sparks.drag = 1.5f;
  sparks.stretch = 0.05f;
  sparks.colorOverLifetime = Fade({{0.0f, 1.0f}, {0.7f, 0.9f}, {1.0f, 0.0f}});
  return root;
}

}  // namespace

PowerContent BuildPowerTemplates(kel::Scene& scene, const PowerEffects& effects) {
  PowerContent made;
  kel::Object& root = scene.CreateTemplate("Power01");
  kel::Object& body = Child(root, "Body");
  body.localScale = vec3(kEnemyScale);
  body.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(kPickupRadius / kEnemyScale));
  made.power = &root;
  made.body = &body;
  made.powerPoints = &PointsLook(body);
  made.powerExplode = &BlastLook(body);
  made.pointExplode = &PointExplode(scene);
  made.explode = &Blast(scene);

  auto& power = body.Add<Power01>();
  power.powerActual = &body;
  power.powerPoints = made.powerPoints;
  power.powerExplode = made.powerExplode;
  power.pointExplode = made.pointExplode;
  power.explode = made.explode;
  power.powerExplodeParticle = effects.powerExplodeParticle;
  power.suckedIntoBlackholeParticle = effects.suckedIntoBlackholeParticle;
  made.behaviour = &power;
  return made;
}

}  // namespace scene
