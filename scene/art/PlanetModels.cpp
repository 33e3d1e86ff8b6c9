/*
 * Builds the scene objects that dress a planet: its globe, the extra parts of the special planets,
 * and the particle effects in the planets' colours. The painters at the top declare rings,
 * coronas, discs, faces and particle pictures, which are drawn when first wanted. BuildPlanet sets
 * them up as child objects, with far halves one layer below the globe and near halves one above,
 * and enters each model with SpecialsEnable. BuildEffects makes one particle effect for each
 * planet from 2 on. Models and effects are left inactive, and the pictures are held in statics so
 * that further planets share them.
 */
#include "scene/art/PlanetArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "enemies/BorgishBeam.h"
#include "enemies/SetPlanetSkin.h"
#include "enemies/SpecialsEnable.h"
#include "engine/ParticleEffect.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "progress/PlanetCatalog.h"
#include "scene/art/ArenaArt.h"
#include "scene/art/ArtSprite.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetPaint.h"

namespace scene::planets {

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of this file
using namespace detail;        // NOLINT

// The extra models' pictures.

// A ring system: radii in globe radii, flattened by `ratio`, turned by `tilt` degrees. The far
// half (above the ring's line of nodes) or the near half.
kel::TexturePtr PaintRing(int planet, bool nearHalf, float inner, float outer, float ratio,
                          float tilt, vec3 color, float density, int bands) {
  // The margin of 0.1 leaves room for the ring's edge. The sprite must be given the same extent:
  // an outer radius of 2.25 goes with Span(2.35).
  const float extent = outer + 0.1f;
  const int pixels = PixelsFor(2.0f * extent * kGlobeRadius * 1.6f);
  // Tells planets and halves apart but not colours or radii, so two different rings for one planet
  // would share a name.
  const std::string name = "planet-ring-" + std::to_string(planet) + (nearHalf ? "-near" : "-far");
  return Later(name, pixels, pixels, [=] {
    Canvas c(pixels, extent);
    const float rt = glm::radians(tilt);
    c.Paint([&](vec2 p) {
      // Turns the point back by the tilt, so the ring lies level in q.
      vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
      // The two halves share this test and split the ring without overlap; points exactly on the
      // line belong to the far half.
      if ((q.y < 0.0f) != nearHalf) return vec4(0.0f);
      // Dividing by ratio undoes the flattening, so rho is the distance along the ring's own
      // plane. With ratio 0.3 the point q = (0, 0.6) lies at 2.0, which for radii 1.3 to 2.25
      // makes f about 0.74.
      float rho = std::sqrt(q.x * q.x + (q.y / ratio) * (q.y / ratio));
      if (rho < inner - 0.02f || rho > outer + 0.02f) return vec4(0.0f);
      float f = (rho - inner) / (outer - inner);
      // The slower second sine varies the contrast of the bands, so they do not look evenly ruled.
      // The pattern stays at 0.1 or above.
      float pattern = bands > 0
                          ? 0.55f + 0.45f * std::sin(f * 6.2832f * static_cast<float>(bands)) *
                                        (0.6f + 0.4f * std::sin(f * 23.0f))
                          : 1.0f;
      // A dark division that lets 12 percent through in its middle, at radius 1.89 for the rings
      // from 1.3 to 2.25.
      float gap = 1.0f - 0.88f * Gauss(f - 0.62f, 0.025f);
      float edges = Smooth(0.0f, 0.05f, f) * (1.0f - Smooth(0.93f, 1.0f, f));
      // p cannot be zero here, since the radius test above has already turned the middle away.
      float lit = 0.45f + 0.55f * Smooth(-1.0f, 1.0f, glm::dot(glm::normalize(p), kLightFlat));
      float a = std::clamp(density * pattern * gap * edges, 0.0f, 1.0f);
      return Pm(color * (0.35f + 0.85f * lit), a);
    });
    return ToBlended(c, name);
  });
}

// Thin separate ringlets, as an ice giant has.
kel::TexturePtr PaintRinglets(int planet, bool nearHalf, float ratio, float tilt, vec3 color) {
  // Lies a little beyond the widest ringlet at 1.88; the resulting extent of 2.05 must match the
  // Span given to the sprites.
  const float outer = 1.95f, extent = outer + 0.1f;
  const int pixels = PixelsFor(2.0f * extent * kGlobeRadius * 1.6f);
  const std::string name =
      "planet-ringlets-" + std::to_string(planet) + (nearHalf ? "-near" : "-far");
  return Later(name, pixels, pixels, [=] {
    Canvas c(pixels, extent);
    const float rt = glm::radians(tilt);
    const float radii[] = {1.42f, 1.55f, 1.63f, 1.88f};
    c.Paint([&](vec2 p) {
      vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
      if ((q.y < 0.0f) != nearHalf) return vec4(0.0f);
      float rho = std::sqrt(q.x * q.x + (q.y / ratio) * (q.y / ratio));
      float a = 0.0f;
      // The nearest ringlet wins. The outermost one is drawn twice as wide as the others.
      for (float r : radii) a = std::max(a, Gauss(rho - r, r > 1.8f ? 0.02f : 0.01f));
      return Pm(color, std::min(1.0f, a * 0.8f));
    });
    return ToBlended(c, name);
  });
}

// `reach` is both the canvas extent and the radius where the light ends, so the sprite showing it
// must span the same number of globe radii.
Levels PaintCorona(uint32_t seed, float reach) {
  constexpr int kSide = 256;
  return LightLevelsLater(kSide, kSide, "planet-corona-" + std::to_string(seed), 32, [seed, reach] {
    Canvas c(kSide, reach);
    Lattice noise;
    c.Light([&](vec2 p) {
      float r = glm::length(p);
      // This part lies behind the globe, so it is left dark. Starting at 0.9 instead of 1 keeps a
      // gap from showing at the globe's soft edge.
      if (r < 0.9f) return vec3(0.0f);
      float a = AngleOf(p);
      float rays = noise.Fbm(vec2(a / kTwoPi * 24.0f, r * 0.6f), seed, 3);
      // The noise sets how fast a ray dies away: brighter noise gives a longer fall-off, from 0.25
      // radii upwards, so the corona has an uneven outline.
      float fall = std::exp(-(r - 1.0f) / (0.25f + 0.5f * rays));
      vec3 tint = glm::mix(vec3(1.0f, 0.9f, 0.55f), vec3(1.0f, 0.42f, 0.1f), Smooth(1.0f, 2.0f, r));
      // The last factor reaches 0 at the canvas extent, so the picture's square border stays
      // hidden.
      return tint * (fall * (0.25f + 0.6f * rays)) * (1.0f - Smooth(reach * 0.8f, reach, r));
    });
    return c;
  });
}

// The dog's face, drawn over its globe; its ears go behind.
kel::TexturePtr PaintFace(bool ears) {
  // In globe radii, the same as the Span(1.5) of the sprites, so the face lines up with the brows
  // and muzzle painted on the globe.
  constexpr float kExtent = 1.5f;
  // Painted at twice the size and averaged down.
  const int large = PixelsFor(2.0f * kExtent * kGlobeRadius * 1.6f) * 2, across = (large + 1) / 2;
  const std::string name = ears ? "planet-doge-ears" : "planet-doge-face";
  return Later(name, across, across, [ears, large, name] {
    Canvas big(large, kExtent);
    const float aa = big.texel() * 1.5f;
    const vec3 fur(0.86f, 0.62f, 0.3f), dark(0.08f, 0.05f, 0.04f), inner(0.98f, 0.82f, 0.7f);
    big.Paint([&](vec2 p) {
      vec4 out(0.0f);
      if (ears) {
        // Well away from the box about either ear (mirrored onto the right) nothing covers the
        // texel: the triangles' distances are at least the box's.
        const vec2 fromBox = glm::max(glm::max(vec2(0.34f, 0.5f) - vec2(std::abs(p.x), p.y),
                                               vec2(std::abs(p.x), p.y) - vec2(0.9f, 1.36f)),
                                      vec2(0.0f));
        // The ears are widened by 0.05 and softened by aa, so texels beyond both margins are
        // clear. The middle of the face, for one, is about 0.6 away from the box.
        if (glm::length(fromBox) > 0.05f + 2.0f * aa) return out;
        for (float side : {-1.0f, 1.0f}) {
          vec2 a(0.34f * side, 0.72f), b(0.9f * side, 0.5f), tip(0.72f * side, 1.36f);
          // Taking 0.05 off the distance grows the triangle by that much and rounds its corners.
          float ear = Triangle(p, a, b, tip) - 0.05f;
          float earIn =
              Triangle(p, a * 0.9f + b * 0.1f + vec2(0.02f * side, 0.06f),
                       b * 0.85f + a * 0.15f + vec2(0.0f, 0.1f), tip * 0.92f + vec2(0.0f, -0.04f));
          float lit = 0.55f + 0.45f * Smooth(1.4f, 0.5f, p.y);
          // Order matters: the fur goes down first and the paler inner ear over it.
          out = Over(out, Pm(fur * lit, Cover(ear, aa)));
          out = Over(out, Pm(inner * lit * 0.8f, Cover(earIn, aa) * 0.9f));
        }
        return out;
      }
      // The eyes, nose and mouth lie well inside this box.
      if (std::abs(p.x) > 0.5f || p.y > 0.35f || p.y < -0.5f) return out;
      for (float side : {-1.0f, 1.0f}) {
        // Eyes: dark almonds with a catch-light, looking sideways as the famous dog does.
        vec2 e = p - vec2(0.3f * side, 0.14f);
        // Stretches x by 1.15, so the eye is about 0.11 wide and 0.095 high from its middle.
        float eye = glm::length(vec2(e.x / 1.15f, e.y)) - 0.095f;
        out = Over(out, Pm(dark, Cover(eye, aa)));
        // The offset is the same for both eyes and not mirrored, as if one light were shining on
        // them.
        float glint = glm::length(e - vec2(0.035f, 0.035f)) - 0.028f;
        out = Over(out, Pm(vec3(1.0f), Cover(glint, aa) * 0.95f));
      }
      // Nose and mouth on the muzzle.
      float nose = glm::length(vec2((p.x) / 1.35f, p.y + 0.2f)) - 0.085f;
      out = Over(out, Pm(dark, Cover(nose, aa)));
      out = Over(out,
                 Pm(vec3(1.0f), Cover(glm::length(p - vec2(-0.03f, -0.17f)) - 0.022f, aa) * 0.7f));
      // The lower arcs of two circles side by side meet at x = 0 and form the curled mouth. Taking
      // the smallest distance joins them, and the short line up to the nose, into one shape.
      float mouth = std::min(
          Arc(p - vec2(-0.09f, -0.3f), 0.09f, 0.014f, glm::radians(200.0f), glm::radians(340.0f)),
          Arc(p - vec2(0.09f, -0.3f), 0.09f, 0.014f, glm::radians(200.0f), glm::radians(340.0f)));
      mouth = std::min(mouth, Segment(p, vec2(0.0f, -0.28f), vec2(0.0f, -0.33f), 0.014f));
      out = Over(out, Pm(dark, Cover(mouth, aa)));
      return out;
    });
    return ToBlended(Half(big), name);
  });
}

// The dark planet's accretion disc, far or near half, and the light bent over its top.
kel::TexturePtr PaintDisc(bool nearHalf, vec3 tint) {
  // In globe radii; the sprites must use Span(2.4) to match.
  constexpr float kExtent = 2.4f;
  const int pixels = PixelsFor(2.0f * kExtent * kGlobeRadius * 1.6f);
  const std::string name = nearHalf ? "planet-disc-near" : "planet-disc-far";
  return Later(name, pixels, pixels, [nearHalf, tint, pixels, name] {
    Canvas c(pixels, kExtent);
    Lattice noise;
    const float ratio = 0.26f, rt = glm::radians(-10.0f);
    c.Light([&](vec2 p) {
      vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
      vec3 light(0.0f);
      // Splits the disc as the rings are split, so the near picture can be drawn over the globe
      // and the far one behind it.
      if ((q.y < 0.0f) == nearHalf) {
        float rho = std::sqrt(q.x * q.x + (q.y / ratio) * (q.y / ratio));
        if (rho > 1.15f && rho < 2.35f) {
          float f = (rho - 1.15f) / 1.2f;
          // Measured along the unflattened disc, so the streaks follow its circles and foreshorten
          // with it.
          float streak = noise.Fbm(vec2(std::atan2(q.y / ratio, q.x) * 4.0f, rho * 9.0f), 1404u, 4);
          // Hotter on the side that turns towards us.
          float doppler = 0.7f + 0.5f * Smooth(-1.5f, 1.5f, -q.x);
          vec3 col = glm::mix(vec3(1.0f, 0.92f, 1.0f), tint, Smooth(0.0f, 0.5f, f));
          // The light fades outwards from a soft inner edge: the exponential is about 0.27 halfway
          // across.
          light += col * (std::exp(-f * 2.6f) * Smooth(0.0f, 0.06f, f) * (0.4f + 0.8f * streak) *
                          doppler * 1.1f);
        }
      }
      // Just the far picture carries this ring of light; in both, it would be added twice.
      if (!nearHalf) {
        // The disc's far side, seen over the top and under the bottom of the planet.
        float r = glm::length(p);
        float over = Gauss(r - 1.12f, 0.05f) * (0.35f + 0.65f * Smooth(-0.2f, 0.9f, p.y / r));
        light += glm::mix(tint, vec3(1.0f), 0.4f) * (over * 0.8f);
      }
      return light;
    });
    return ToLight(c, name);
  });
}

// Light laid over a planet: a glint that breathes (crystal, gold), wisps (nebula), a swirl.
Levels PaintSwirl(uint32_t seed, vec3 tint, int arms, float reach) {
  // A square of light, clear in the middle, with `arms` spiral arms. `arms` is a whole number so
  // that the arms meet where the angle wraps.
  constexpr int kSide = 256;
  return LightLevelsLater(
      kSide, kSide, "planet-swirl-" + std::to_string(seed), 32, [seed, tint, arms, reach] {
        Canvas c(kSide, reach);
        Lattice noise;
        c.Light([&](vec2 p) {
          float r = glm::length(p);
          float theta = AngleOf(p);
          float spiral = theta - 2.0f * std::log(std::max(r, 0.05f));
          // Cubing narrows the arms and widens the dark between them: halfway up the wave, 0.5
          // becomes 0.125.
          float arm = std::pow(0.5f + 0.5f * std::cos(static_cast<float>(arms) * spiral), 3.0f);
          float n = noise.Fbm(vec2(spiral * 2.0f, r * 4.0f), seed, 3);
          // Nothing is drawn within 0.3 of the middle, and the light is gone at `reach`, the edge
          // of the canvas.
          float fall = Smooth(0.3f, 0.6f, r) * (1.0f - Smooth(reach * 0.6f, reach, r));
          return tint * (arm * fall * (0.3f + 0.7f * n) * 0.55f);
        });
        return c;
      });
}

// The seed goes into the name alone; the drawing is the same for each of them.
Levels PaintGlint(uint32_t seed) {
  constexpr int kSide = 128;
  return LightLevelsLater(kSide, kSide, "planet-glint-" + std::to_string(seed), 16, [] {
    Canvas c(kSide, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float core = Gauss(r, 0.05f) + 0.25f * Gauss(r, 0.18f);
      // Each spike multiplies a steep fall-off across it by a slow one along it, which makes a
      // thin cross with a bright middle.
      float spikes = std::exp(-std::abs(p.y) / 0.02f) * std::exp(-std::abs(p.x) / 0.45f) +
                     std::exp(-std::abs(p.x) / 0.02f) * std::exp(-std::abs(p.y) / 0.45f);
      return vec3(core + 0.8f * spikes) * (1.0f - Smooth(0.85f, 1.0f, r));
    });
    return c;
  });
}

Levels PaintBeam() {
  constexpr int kAcross = 32, kAlong = 128;
  return LightLevelsLater(kAcross, kAlong, "planet-beam", 8, [] {
    // The canvas reaches 1 across and 4 along for 32 by 128 texels, so the texels stay square.
    Canvas c(kAcross, kAlong, vec2(1.0f, 4.0f));
    c.Light([](vec2 p) {
      float across = Gauss(p.x, 0.18f) + 0.35f * Gauss(p.x, 0.5f);
      // Fades in quickly at one end and out over the last quarter of the length, so the beam
      // starts firmly and ends softly.
      float along = Smooth(-4.0f, -3.4f, p.y) * (1.0f - Smooth(2.0f, 4.0f, p.y));
      return vec3(across * along);
    });
    return c;
  });
}

// Small particle pictures.
kel::TexturePtr PixelSquare() {
  constexpr int kSide = 16;
  // Declared once and shared by later callers, as the particle pictures below are.
  static const kel::TexturePtr t = Later("particle-pixel", kSide, kSide, [] {
    Canvas c(kSide, 1.0f);
    c.Paint([](vec2 p) {
      // A hard edge suits the blocky planets; the clear margin around it keeps the square off the
      // picture's border.
      return std::max(std::abs(p.x), std::abs(p.y)) < 0.8f ? vec4(1.0f) : vec4(0.0f);
    });
    return ToLight(c, "particle-pixel");
  });
  return t;
}

kel::TexturePtr Snowflake() {
  constexpr int kSide = 48;
  static const kel::TexturePtr t = Later("particle-snowflake", kSide, kSide, [] {
    Canvas c(kSide, 1.0f);
    const float aa = c.texel() * 1.2f;
    c.Light([&](vec2 p) {
      float d = 1e9f;
      // Three lines through the middle, 60 degrees apart, give the six arms.
      for (int k = 0; k < 3; ++k) {
        vec2 dir(std::cos(kPi * static_cast<float>(k) / 3.0f),
                 std::sin(kPi * static_cast<float>(k) / 3.0f));
        d = std::min(d, Segment(p, -dir * 0.85f, dir * 0.85f, 0.07f));
        for (float side : {-1.0f, 1.0f}) {
          // Halfway along each arm two short twigs leave at 0.7 radians to either side. Doing it
          // for both signs of `side` covers the opposite arm too.
          vec2 at = dir * 0.5f * side;
          vec2 branch = Rotate(dir * side, 0.7f) * 0.25f,
               branch2 = Rotate(dir * side, -0.7f) * 0.25f;
          // The smallest distance joins the strokes into one shape, so crossings do not get
          // brighter.
          d = std::min(
              {d, Segment(p, at, at + branch, 0.05f), Segment(p, at, at + branch2, 0.05f)});
        }
      }
      return vec3(Cover(d, aa) + 0.3f * Gauss(glm::length(p), 0.3f));
    });
    return ToLight(c, "particle-snowflake");
  });
  return t;
}

kel::TexturePtr Shard() {
  constexpr int kSide = 32;
  static const kel::TexturePtr t = Later("particle-shard", kSide, kSide, [] {
    Canvas c(kSide, 1.0f);
    const float aa = c.texel() * 1.2f;
    c.Light([&](vec2 p) {
      float d = Triangle(p, vec2(0.0f, 0.95f), vec2(-0.35f, -0.2f), vec2(0.3f, -0.85f));
      return vec3(Cover(d, aa) * (0.6f + 0.4f * Smooth(-0.9f, 0.9f, p.y)));
    });
    return ToLight(c, "particle-shard");
  });
  return t;
}

// Building.

kel::Object& Child(kel::Object& parent, const std::string& name, vec3 at = vec3(0.0f)) {
  kel::Object& o = parent.scene().Create(name, &parent);
  o.localPosition = at;
  return o;
}

// Picture sizes in the planet's units for art that spans ±extent globe radii.
vec2 Span(float extent) {
  // Must be given the extent the picture was painted with; otherwise the art is scaled against the
  // globe and no longer fits it.
  return vec2(2.0f * extent * kGlobeRadius);
}

kel::SpriteRenderer& Sprite(kel::Object& o, kel::TexturePtr t, vec2 size, int layer,
                            kel::BlendMode blend = kel::BlendMode::Alpha) {
  auto& s = o.Add<kel::SpriteRenderer>(std::move(t), size);
  s.layer = layer;
  s.blend = blend;
  return s;
}

// Adds a light that turns, and pulses if asked to. The sprite gets the whole chain as well as its
// largest picture, and it is blended additively because the painters behind it draw light on
// black.
ArtSprite& Turning(kel::Object& o, const Levels& levels, vec2 size, int layer, float spin,
                   float pulse = 0.0f, float rate = 0.0f) {
  auto& s = o.Add<ArtSprite>();
  s.levels = levels;
  s.texture = levels.front();
  s.size = size;
  s.layer = layer;
  s.blend = kel::BlendMode::Additive;
  s.spin = spin;
  s.pulseAmount = pulse;
  s.pulseRate = rate;
  return s;
}

PlanetSprite& BodySprite(kel::Object& o, int planet, int layer) {
  auto& s = o.Add<PlanetSprite>();
  // Must be the largest level, because PlanetSprite finds the smaller ones by looking this very
  // texture up in the registry.
  s.texture = Body(planet).front();
  s.size = Span(kSkinExtent);
  s.layer = layer;
  return s;
}

// A looping glitter of motes about a planet, in the planet's units.
kel::ParticleEffect& Glitter(kel::Object& parent, const std::string& name, kel::TexturePtr t,
                             vec4 a, vec4 b, float rate, float size, int layer) {
  kel::Object& o = Child(parent, name);
  auto& e = o.Add<kel::ParticleEffect>();
  e.texture = std::move(t);
  e.blend = kel::BlendMode::Additive;
  e.layer = layer;
  e.rateOverTime = rate;
  // A ceiling well above need: the busiest glitter here, at 14 a second and up to 1.4 seconds
  // each, has about 20 motes alive.
  e.maxParticles = 64;
  e.startLifetime = {0.6f, 1.4f};
  e.startSpeed = {0.02f, 0.12f};
  e.startSize = {size * 0.5f, size};
  e.startColor = kel::ColorRange(a, b);
  e.shape.kind = kel::EmitShape::Kind::Circle;
  e.shape.radius = kGlobeRadius * 1.05f;
  // Motes start and end fully clear and are brightest at 30 percent of their life, so none pops in
  // or out.
  e.colorOverLifetime.keys = {{0.0f, vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                              {0.3f, vec4(1.0f)},
                              {1.0f, vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  e.useUnscaledTime = true;
  return e;
}

}  // namespace

// Builds the planet's objects under `parent` and returns handles to them. It uses layers from four
// below the globe to one above, so a caller must keep that range free around layers.globe. The
// globe starts as planet 1.
PlanetParts BuildPlanet(kel::Object& parent, PlanetLayers layers, bool withShadow) {
  PlanetParts parts;
  const int g = layers.globe;
  if (withShadow) {
    kel::Object& shadow = Child(parent, "Shadow");
    constexpr int kShadowSide = 128;
    static const kel::TexturePtr disc = Later("planet-shadow", kShadowSide, kShadowSide, [] {
      Canvas c(kShadowSide, 1.0f);
      c.Paint([](vec2 p) {
        float r = glm::length(p);
        // The sprite is 1.5 globe radii from middle to edge, so the shadow is full out to about
        // 0.83 radii and ends at 1.5.
        return vec4(0.0f, 0.0f, 0.0f, 0.78f * (1.0f - Smooth(0.55f, 1.0f, r)));
      });
      return ToBlended(c, "planet-shadow");
    });
    Sprite(shadow, disc, vec2(2.0f * 1.5f * kGlobeRadius), g - 4);
    parts.shadow = &shadow;
  }

  kel::Object& globe = Child(parent, "Globe");
  BodySprite(globe, 1, g);
  // The list is indexed by planet number, with slot 0 filled as well, so a number can be used as
  // it is.
  globe.Add<SetPlanetSkin>().planetSkin = SkinList();
  parts.globe = &globe;

  kel::Object& extras = Child(parent, "Extras");
  auto& specials = extras.Add<SpecialsEnable>();
  parts.extras = &extras;
  // Creates the empty object for a special planet and enters it in two places: the returned parts
  // and the slot SpecialsEnable keeps for that planet. Both must name the same object, or the
  // switched model and the returned one would part ways.
  auto model = [&](int planet) -> kel::Object& {
    char name[16];
    // Two digits, so planet 7 becomes "planet07"; the buffer has room to spare.
    std::snprintf(name, sizeof name, "planet%02d", planet);
    kel::Object& m = Child(extras, name);
    parts.models[static_cast<size_t>(planet)] = &m;
    *specials.ModelOf(planet) = &m;
    return m;
  };

  {  // Saturnish: broad banded rings, far half behind the globe, near half in front.
    // This model adds to the globe and has no body of its own, as do those for 8, 10, 13 and 14.
    // The others bring a body sprite in the globe's layer.
    kel::Object& m = model(7);
    const PlanetInfo& info = PlanetCatalog::Get(7);
    vec3 tint = glm::mix(info.accentColor, vec3(1.0f, 0.95f, 0.85f), 0.4f);
    // Every globe shares one painting of its pictures.
    static const kel::TexturePtr far =
                                     PaintRing(7, false, 1.3f, 2.25f, 0.3f, 20.0f, tint, 0.95f, 9),
                                 near =
                                     PaintRing(7, true, 1.3f, 2.25f, 0.3f, 20.0f, tint, 0.95f, 9);
    Sprite(Child(m, "RingFar"), far, Span(2.35f), g - 1);
    Sprite(Child(m, "RingNear"), near, Span(2.35f), g + 1);
  }
  {  // Uranusish: thin ringlets standing almost upright.
    kel::Object& m = model(8);
    const vec3 tint(0.75f, 0.92f, 1.0f);
    // A static is painted with the tint of the first planet built; later ones reuse it, so the
    // tint must not depend on the arguments.
    static const kel::TexturePtr far = PaintRinglets(8, false, 0.22f, 80.0f, tint),
                                 near = PaintRinglets(8, true, 0.22f, 80.0f, tint);
    Sprite(Child(m, "RingFar"), far, Span(2.05f), g - 1);
    Sprite(Child(m, "RingNear"), near, Span(2.05f), g + 1);
  }
  {  // Sunish: two coronas turning against each other.
    kel::Object& m = model(10);
    static const Levels corona1 = PaintCorona(1001u, 2.4f), corona2 = PaintCorona(1002u, 2.0f);
    // Each span equals the reach its corona was painted with. Opposite spins of different speed
    // keep the rays from settling into a fixed pattern.
    Turning(Child(m, "Corona"), corona1, Span(2.4f), g - 1, 5.0f, 0.03f, 0.35f);
    Turning(Child(m, "CoronaInner"), corona2, Span(2.0f), g - 2, -8.0f, 0.05f, 0.5f);
  }
  {  // Borgish: the cube itself, with beams of green light that shimmer out of step.
    kel::Object& m = model(11);
    kel::Object& cube = Child(m, "Cube");
    BodySprite(cube, 11, g);
    // Registered like a skin because PlanetSprite looks for smaller levels in the registry;
    // without that the beam would be drawn at full size whatever its width.
    static const Levels& beam = Register(PaintBeam());
    const float angles[] = {30.0f, 110.0f, 200.0f, 290.0f};
    for (int i = 0; i < 4; ++i) {
      kel::Object& b = Child(m, "Beam" + std::to_string(i + 1));
      b.SetLocalEulerAngles(vec3(0.0f, 0.0f, angles[i]));
      auto& s = b.Add<PlanetSprite>();
      s.texture = beam.front();
      // Works out at 0.4 by 1.6 globe radii, the same one to four shape as the picture.
      s.size = vec2(0.1f, 0.4f) * kGlobeRadius * 4.0f;
      // The pivot at the foot makes the beam turn about the cube's middle and point outwards. Its
      // inner part is hidden behind the cube, one layer up.
      s.pivot = vec2(0.5f, 0.0f);
      s.layer = g - 1;
      s.blend = kel::BlendMode::Additive;
      // Starts faint, at 0.15 opacity.
      s.color = vec4(PlanetCatalog::Get(11).accentColor, 0.15f);
      b.Add<BorgishBeam>();
    }
  }
  {  // Dogeish: the face over the globe, the ears behind it.
    kel::Object& m = model(13);
    static const kel::TexturePtr ears = PaintFace(true), face = PaintFace(false);
    Sprite(Child(m, "Ears"), ears, Span(1.5f), g - 1);
    Sprite(Child(m, "Face"), face, Span(1.5f), g + 1);
  }
  {  // Blackholeish: an accretion disc about the dark globe.
    kel::Object& m = model(14);
    vec3 tint = PlanetCatalog::Get(14).accentColor;
    static const kel::TexturePtr far = PaintDisc(false, tint), near = PaintDisc(true, tint);
    // Additive, unlike the rings, since the disc is painted as light and not as a covering
    // surface.
    Sprite(Child(m, "DiscFar"), far, Span(2.4f), g - 1, kel::BlendMode::Additive);
    Sprite(Child(m, "DiscNear"), near, Span(2.4f), g + 1, kel::BlendMode::Additive);
  }
  {  // Singularish: a small black hole with its disc turning.
    kel::Object& m = model(16);
    BodySprite(Child(m, "Hole"), 16, g);
    static const Levels swirl = PaintSwirl(1601u, PlanetCatalog::Get(16).accentColor, 3, 1.2f);
    Turning(Child(m, "Swirl"), swirl, Span(1.2f), g + 1, -70.0f);
  }
  {  // Crystalish: the gem and a glint that breathes on its lit side.
    kel::Object& m = model(17);
    BodySprite(Child(m, "Gem"), 17, g);
    static const Levels glint = PaintGlint(1701u);
    Turning(Child(m, "Glint", vec3(0.22f, -0.3f, 0.0f)), glint, vec2(0.55f), g + 1, 12.0f, 0.35f,
            0.6f);
  }
  {  // Lavaish: the molten globe, with embers rising off it.
    kel::Object& m = model(18);
    BodySprite(Child(m, "Molten"), 18, g);
    auto& embers = Glitter(m, "Embers", art::Spark(), vec4(1.0f, 0.8f, 0.3f, 1.0f),
                           vec4(1.0f, 0.4f, 0.08f, 1.0f), 14.0f, 0.06f, g + 1);
    // Points upwards, so the embers rise.
    embers.gravity = vec2(0.0f, 0.25f);
  }
  {  // Frostish: the ice ball and snowflakes drifting about it.
    kel::Object& m = model(19);
    BodySprite(Child(m, "Ice"), 19, g);
    auto& flakes = Glitter(m, "Snow", Snowflake(), vec4(0.85f, 0.95f, 1.0f, 1.0f),
                           vec4(0.6f, 0.8f, 1.0f, 1.0f), 6.0f, 0.09f, g + 1);
    flakes.angularVelocity = {-60.0f, 60.0f};
    flakes.orbitalVelocity = 20.0f;
  }
  {  // Nebulish: the gas ball with wisps that turn slowly over it.
    kel::Object& m = model(20);
    BodySprite(Child(m, "Cloud"), 20, g);
    static const Levels wisps = PaintSwirl(2001u, PlanetCatalog::Get(20).accentColor, 2, 1.25f);
    Turning(Child(m, "Wisps"), wisps, Span(1.25f), g + 1, 9.0f, 0.02f, 0.2f);
  }
  {  // Goldish: the gold ball and its glitter.
    kel::Object& m = model(21);
    BodySprite(Child(m, "Gold"), 21, g);
    // The smallest level is enough for motes this size, and keeping its handle keeps the picture
    // after the rest of the list is gone.
    static const kel::TexturePtr glitter = PaintGlint(2101u).back();
    Glitter(m, "Glitter", glitter, vec4(1.0f, 0.95f, 0.75f, 1.0f), vec4(1.0f, 0.8f, 0.4f, 1.0f),
            5.0f, 0.14f, g + 1);
  }
  // Done last, once the models have their parts. Planets without a model have a null entry here.
  for (kel::Object* m : parts.models) {
    if (m) m->SetActive(false);
  }
  return parts;
}

// Makes a particle effect for each planet from 2 on and returns them by planet number; slots 0 and
// 1 stay null, so callers must check. The effects start inactive.
std::array<kel::Object*, 22> BuildEffects(kel::Object& parent, float radius, int layer) {
  struct Look {
    kel::TexturePtr texture;
    vec4 a, b;
    float rate;
    float size;  // in planet radii
    float lifetime;
    float spread;  // speed in planet radii per second
  };
  const kel::TexturePtr spark = art::Spark();
  // The last level is the smallest, which suits particles.
  const kel::TexturePtr glow = art::Glow().back();
  auto tint = [](int planet, float mix) {
    const PlanetInfo& info = PlanetCatalog::Get(planet);
    return vec4(glm::mix(info.baseColor, info.accentColor, mix), 1.0f);
  };
  std::array<Look, 22> looks{};
  // Gives the planets a plain spark in their two catalogue colours. The lines below replace it for
  // most; 2, 4 to 8 and 15 keep it.
  for (int n = 2; n <= PlanetCatalog::kCount; ++n) {
    looks[n] = {spark, tint(n, 0.0f), tint(n, 1.0f), 18.0f, 0.55f, 0.6f, 0.6f};
  }
  // The hazy planets use large, slow, half-clear glows instead of sparks, which run together into
  // mist.
  looks[3] = {glow, vec4(1.0f, 0.88f, 0.6f, 0.5f), vec4(0.95f, 0.7f, 0.4f, 0.4f), 12.0f, 1.4f, 0.9f,
              0.3f};
  looks[9] = {glow, vec4(0.5f, 0.7f, 1.0f, 0.5f), vec4(0.3f, 0.45f, 1.0f, 0.4f), 12.0f, 1.2f, 0.8f,
              0.3f};
  looks[10] = {
      spark, vec4(1.0f, 0.95f, 0.6f, 1.0f), vec4(1.0f, 0.45f, 0.08f, 1.0f), 40.0f, 0.8f, 0.7f,
      1.2f};
  looks[11] = {PixelSquare(),
               vec4(0.3f, 1.0f, 0.45f, 1.0f),
               vec4(0.1f, 0.6f, 0.25f, 1.0f),
               20.0f,
               0.35f,
               0.7f,
               0.4f};
  looks[12] = {PixelSquare(),
               vec4(0.35f, 0.85f, 0.4f, 1.0f),
               vec4(0.25f, 0.45f, 1.0f, 1.0f),
               16.0f,
               0.45f,
               0.8f,
               0.2f};
  looks[13] = {
      spark, vec4(1.0f, 0.9f, 0.5f, 1.0f), vec4(1.0f, 0.75f, 0.3f, 1.0f), 20.0f, 0.6f, 0.7f, 0.7f};
  looks[14] = {
      glow, vec4(0.75f, 0.45f, 1.0f, 0.8f), vec4(0.4f, 0.15f, 0.8f, 0.6f), 24.0f, 0.9f, 0.7f, 0.2f};
  looks[16] = {
      glow, vec4(1.0f, 0.45f, 0.75f, 0.8f), vec4(0.6f, 0.15f, 0.8f, 0.6f), 26.0f, 0.9f, 0.6f, 0.2f};
  looks[17] = {
      Shard(), vec4(0.7f, 0.95f, 1.0f, 1.0f), vec4(0.85f, 0.6f, 1.0f, 1.0f), 14.0f, 0.6f, 0.9f,
      0.5f};
  looks[18] = {
      spark, vec4(1.0f, 0.85f, 0.35f, 1.0f), vec4(1.0f, 0.35f, 0.05f, 1.0f), 34.0f, 0.6f, 0.8f,
      0.9f};
  looks[19] = {
      Snowflake(), vec4(0.9f, 0.97f, 1.0f, 1.0f), vec4(0.6f, 0.8f, 1.0f, 1.0f), 12.0f, 0.8f, 1.0f,
      0.3f};
  looks[20] = {
      glow, vec4(0.95f, 0.45f, 0.75f, 0.6f), vec4(0.45f, 0.3f, 1.0f, 0.5f), 20.0f, 1.3f, 1.0f,
      0.15f};
  looks[21] = {
      spark, vec4(1.0f, 0.95f, 0.7f, 1.0f), vec4(1.0f, 0.75f, 0.25f, 1.0f), 22.0f, 0.5f, 0.8f,
      0.4f};

  std::array<kel::Object*, 22> effects{};
  for (int n = 2; n <= PlanetCatalog::kCount; ++n) {
    const Look& look = looks[n];
    char name[24];
    std::snprintf(name, sizeof name, "Planet%02dEffect", n);
    kel::Object& o = Child(parent, name);
    // Scaling the object by the planet's radius is what lets the sizes, speeds and emitter radius
    // below be given in planet radii.
    o.localScale = vec3(radius);
    auto& e = o.Add<kel::ParticleEffect>();
    e.texture = look.texture;
    e.blend = kel::BlendMode::Additive;
    e.layer = layer;
    e.rateOverTime = look.rate;
    // Leaves plenty of room: the busiest effect, planet 10 with 40 a second for up to 0.7 seconds,
    // keeps about 28 alive.
    e.maxParticles = 96;
    // The table gives the longest life, and particles last from 60 percent of it: for 0.7 seconds,
    // from 0.42 to 0.7. Speed and size are spread below their table values in the same way.
    e.startLifetime = {look.lifetime * 0.6f, look.lifetime};
    e.startSpeed = {look.spread * 0.2f, look.spread};
    e.startSize = {look.size * 0.5f, look.size};
    e.startColor = kel::ColorRange(look.a, look.b);
    e.shape.kind = kel::EmitShape::Kind::Circle;
    e.shape.radius = 0.8f;
    // Particles stay where they were let go, so a moving planet leaves a trail behind it.
    e.simulationSpace = kel::SimulationSpace::World;
    e.drag = 1.5f;
    // Particles shrink to 30 percent while they fade, so they dwindle instead of vanishing at full
    // size.
    e.sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    e.colorOverLifetime.keys = {{0.0f, vec4(1.0f)},
                                {0.6f, vec4(1.0f, 1.0f, 1.0f, 0.7f)},
                                {1.0f, vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    // Shards and snowflakes have a visible shape, so they tumble either way.
    if (n == 19 || n == 17) e.angularVelocity = {-90.0f, 90.0f};
    o.SetActive(false);
    effects[static_cast<size_t>(n)] = &o;
  }
  return effects;
}

}  // namespace scene::planets
