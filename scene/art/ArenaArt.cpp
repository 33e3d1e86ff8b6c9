/*
 * Makes the arena's procedural pictures: the black hole's layers, the scoring rings, the stars,
 * the nebula and the vignette. Each accessor declares its pictures on the first call and keeps
 * them in a function static, so later calls hand back the same textures. The painters run only
 * when a picture is first wanted, which is why they capture sizes and names by value. Ring
 * geometry and colour come from shared functions that the scene's colliders and sprites also rely
 * on. Painters that use random numbers start from fixed seeds, so a picture comes out the same
 * when it is painted again.
 */
#include "scene/art/ArenaArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/ImageDraw.h"
#include "engine/Random.h"
#include "scene/art/PaintKit.h"
#include "scene/art/PlanetArt.h"

namespace scene::art {

namespace {

using namespace scene::paint;  // NOLINT: the painting vocabulary of these files

// Star colours, from blue-white to orange, most of them near white.
vec3 StarColor(kel::Random& random) {
  // The thresholds below are cumulative, giving these colours 20, 25, 25, 15, 11 and 4 percent of
  // the stars in turn. A roll of 0.5 passes 0.45 but not 0.7, so it picks the third, pure white.
  static const vec3 kColors[] = {{0.72f, 0.82f, 1.0f}, {0.85f, 0.9f, 1.0f},  {1.0f, 1.0f, 1.0f},
                                 {1.0f, 0.95f, 0.85f}, {1.0f, 0.86f, 0.66f}, {1.0f, 0.72f, 0.55f}};
  float roll = random.Value();
  int i = roll < 0.2f    ? 0
          : roll < 0.45f ? 1
          : roll < 0.7f  ? 2
          : roll < 0.85f ? 3
          : roll < 0.96f ? 4
                         : 5;
  return kColors[i];
}

// Adds a soft star to a tile that wraps at its edges.
void AddStar(Canvas& c, vec2 at, float sigma, vec3 light) {
  // Measured in texels, not art units. A sigma of 0.75 gives a reach of 3 and a 7 by 7 block; the
  // 3.2 halo gives 12 and a 25 by 25 block.
  int reach = static_cast<int>(std::ceil(sigma * 3.5f));
  int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      int x = cx + dx, y = cy + dy;
      float d = glm::length(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - at);
      float g = Gauss(d, sigma);
      if (g < 1e-3f) continue;
      // The remainder of a negative number is negative in C++, so the width is added and the
      // remainder taken again. On a 512 tile, x = -2 becomes 510, and a star cut by one edge
      // continues at the opposite one.
      int wx = ((x % c.width) + c.width) % c.width;
      int wy = ((y % c.height) + c.height) % c.height;
      c.at(wx, wy) += vec4(light * g, 0.0f);
    }
  }
}
}  // namespace

// The black hole's pictures are painted large: the hole swells to fill the screen.
constexpr int kBlackHolePixels = 512;

const Levels& BlackHoleCore() {
  static const Levels levels =
      BlendedLevelsLater(kBlackHolePixels, kBlackHolePixels, "black-hole-core", 32, [] {
        Canvas c(kBlackHolePixels, kBlackHoleArtExtent);
        const float aa = c.texel() * 1.2f;
        c.Paint([&](vec2 p) {
          float r = glm::length(p);
          float horizon = Cover(r - 2.0f, aa);
          // The shadow is full up to radius 2, drops to 0.82 just outside and fades out by 3.5.
          // The horizon term softens that step over about a texel, and the larger of the two wins.
          float shadow = r > 2.0f ? 0.82f * std::pow(1.0f - Smooth(2.0f, 3.5f, r), 1.6f) : 1.0f;
          return vec4(0.0f, 0.0f, 0.0f, std::max(horizon, shadow));
        });
        return c;
      });
  return levels;
}

const Levels& BlackHoleRim() {
  static const Levels levels =
      LightLevelsLater(kBlackHolePixels, kBlackHolePixels, "black-hole-rim", 32, [] {
        Canvas c(kBlackHolePixels, kBlackHoleArtExtent);
        c.Light([](vec2 p) {
          float r = glm::length(p);
          // Nothing is lit this deep inside the hole, and leaving here also keeps the logarithm
          // below away from a radius of zero.
          if (r < 1.9f) return vec3(0.0f);
          float theta = AngleOf(p);
          vec3 light = vec3(1.0f, 0.9f, 0.74f) * (1.1f * Gauss(r - 2.05f, 0.03f)) +
                       vec3(1.0f, 0.78f, 0.5f) * (0.4f * Gauss(r - 2.1f, 0.14f));
          // The accretion disc: arcs wound into a trailing spiral, hot and white at the inner edge,
          // orange further out, fading to a dusky magenta.
          float spiral = theta - 2.4f * std::log(r / 2.0f);
          // Adding 4 keeps the value positive, since fmod keeps the sign of its input: -0.5 turns
          // becomes 3.5, then 0.5, then 5. The factor 10 must match the period 10 given to the
          // noise, or a seam shows where the angle wraps.
          float u = std::fmod(spiral / kTwoPi + 4.0f, 1.0f) * 10.0f;
          float streak = Smooth(0.3f, 0.75f, Fbm(vec2(u, r * 7.0f), 901u, 4, glm::ivec2(10, 0)));
          // The factor 2 makes two arms. It has to be a whole number for the arms to join up
          // across the angle's wrap.
          float arms = std::pow(0.5f + 0.5f * std::cos(2.0f * spiral), 1.5f);
          // The exponential alone would keep growing towards the centre, so the second factor
          // takes it to nothing below radius 1.98.
          float fall = std::exp(-(r - 2.1f) / 0.9f) * Smooth(1.98f, 2.25f, r);
          float density = fall * (0.2f + 1.05f * streak * (0.4f + 0.6f * arms));
          vec3 hot(1.0f, 0.88f, 0.62f), warm(1.0f, 0.5f, 0.16f), dusk(0.78f, 0.2f, 0.5f);
          // Both ramps give the warm colour at radius 2.7, so the switch between them leaves no
          // visible ring.
          vec3 tint = r < 2.7f ? glm::mix(hot, warm, Smooth(2.1f, 2.7f, r))
                               : glm::mix(warm, dusk, Smooth(2.7f, 4.6f, r));
          light += tint * density * 1.05f;
          // The lensing ring: light from behind the hole, bent into a thin circle.
          light += vec3(0.62f, 0.76f, 1.0f) * (0.2f * Gauss(r - 3.15f, 0.028f));
          // Fades everything to zero by radius 6, so the long tail of the disc does not end in a
          // hard edge.
          return light * (1.0f - Smooth(5.2f, 6.0f, r));
        });
        return c;
      });
  return levels;
}

const Levels& BlackHoleHalo() {
  static const Levels levels =
      LightLevelsLater(kBlackHolePixels, kBlackHolePixels, "black-hole-halo", 64, [] {
        Canvas c(kBlackHolePixels, kBlackHoleHaloExtent);
        c.Light([](vec2 p) {
          float r = glm::length(p);
          // Both glows peak at the horizon's radius of 2. The violet one is three times as wide,
          // so it takes over further out, until the fade below ends both at 16.
          vec3 warm = vec3(1.0f, 0.45f, 0.18f) * (0.42f * Gauss(r - 2.0f, 1.6f));
          vec3 violet = vec3(0.45f, 0.22f, 0.95f) * (0.3f * Gauss(r - 2.0f, 4.8f));
          return (warm + violet) * (1.0f - Smooth(12.0f, 16.0f, r));
        });
        return c;
      });
  return levels;
}

// The triggers in BuildRings and the pictures here both take their radii from this table, so a
// change moves the two together. Ring numbers start at 1, and one out of range is clamped to the
// nearest ring.
float RingRadius(int ring) {
  static constexpr float kRadius[4] = {1.0f, 1.7f, 2.5f, 3.6f};
  return kRadius[std::clamp(ring, 1, 4) - 1];
}

glm::vec3 RingColor(int ring) {
  // Hot gold by the hole, through coral and violet, to a cool blue at the edge.
  static const vec3 kColor[4] = {
      {1.0f, 0.74f, 0.32f}, {1.0f, 0.42f, 0.62f}, {0.68f, 0.48f, 1.0f}, {0.36f, 0.64f, 1.0f}};
  return kColor[std::clamp(ring, 1, 4) - 1];
}

// The 0.3 margin leaves room for the glow outside the line. The ring painters stop at or before
// that distance, and BuildRings sizes its sprites from this value, so the three must change
// together.
float RingArtExtent(int ring) {
  return RingRadius(ring) + 0.3f;
}

namespace {

// A ring's light, declared now; `light` paints it on the ring's canvas when it is first wanted.
template <class F>
kel::TexturePtr RingLight(const std::string& name, int ring, F light) {
  const float extent = RingArtExtent(ring);
  const int size = PixelsFor(2.0f * extent);
  // Captured by value because the painter can run long after this call has returned, when its
  // arguments no longer exist.
  return Later(name, size, size, [=] {
    Canvas c(size, extent);
    c.Light(light);
    return ToLight(c, name);
  });
}

kel::TexturePtr RestPicture(int ring) {
  const float radius = RingRadius(ring);
  const vec3 tint = RingColor(ring);
  return RingLight("ring-rest-" + std::to_string(ring), ring, [=](vec2 p) {
    float r = glm::length(p);
    float d = r - radius;
    // Returning exactly zero here matters: RingSprite finds the band it draws from the texels that
    // are not clear, so faint light left further out would widen it.
    if (d > 0.3f || d < -1.0f) return vec3(0.0f);
    // A faint wash on the inner side only, 0.06 at the line and about 0.022 at 0.3 units further
    // in.
    float inner = d < 0.0f ? 0.06f * std::exp(d / 0.3f) : 0.0f;
    // At four times the glow's width of 0.05, the line and glow have all but vanished, so the
    // noise is not worked out for the rest.
    if (std::abs(d) > 0.2f) return tint * inner;
    // One trip round the ring spans 32 noise cells, the same as the period passed in, so the
    // shimmer closes without a seam. The ring number in the seed gives each ring its own pattern.
    float shimmer =
        0.82f + 0.18f * Fbm(vec2(AngleOf(p) / kTwoPi * 32.0f, 0.5f), 40u + ring, 3, {32, 0});
    float line = Gauss(d, 0.011f);
    float glow = 0.3f * Gauss(d, 0.05f);
    return (tint * (0.9f * line + glow + inner) + vec3(0.25f * line)) * shimmer;
  });
}

kel::TexturePtr EdgePicture(int ring, bool outer) {
  // An inner edge lies on the next smaller ring's radius but keeps this ring's colour: for ring 3
  // it is at 1.7, not 2.5. Ring 1 has no smaller ring, so RingEdge does not ask for its inner
  // edge.
  const float radius = outer ? RingRadius(ring) : RingRadius(ring - 1);
  const vec3 tint = RingColor(ring);
  const vec3 core = glm::mix(tint, vec3(1.0f), 0.55f);
  const std::string name = std::string("ring-edge-") + std::to_string(ring) + (outer ? "a" : "b");
  return RingLight(name, ring, [=](vec2 p) {
    float d = glm::length(p) - radius;
    if (std::abs(d) > 0.3f) return vec3(0.0f);
    return core * Gauss(d, 0.013f) + tint * (0.45f * Gauss(d, 0.05f) + 0.12f * Gauss(d, 0.14f));
  });
}

kel::TexturePtr BandPicture(int ring) {
  const float outer = RingRadius(ring);
  // Ring 1 has no ring inside it, so its band starts at 0.24 and fades in over about 0.3 units,
  // without the bright inner border the other rings get.
  const float inner = ring > 1 ? RingRadius(ring - 1) : 0.24f;
  const vec3 tint = RingColor(ring);
  return RingLight("ring-band-" + std::to_string(ring), ring, [=](vec2 p) {
    float r = glm::length(p);
    if (r > outer + 0.05f || r < inner - 0.05f) return vec3(0.0f);
    float mask = Smooth(inner - 0.01f, inner + (ring > 1 ? 0.02f : 0.3f), r) *
                 (1.0f - Smooth(outer - 0.02f, outer + 0.01f, r));
    // Brightness rises towards the nearer border. In ring 2, from 1.0 to 1.7, the middle at 1.35
    // gets exp(-2.5), about 0.08, for a strength near 0.064, against 0.22 at a border.
    float edge =
        std::max(std::exp(-(outer - r) / 0.14f), ring > 1 ? std::exp(-(r - inner) / 0.14f) : 0.0f);
    float ripple = 0.8f + 0.2f * kel::ValueNoise(vec2(AngleOf(p) / kTwoPi * 40.0f, r * 6.0f),
                                                 70u + ring, {40, 0});
    return tint * ((0.05f + 0.17f * edge) * ripple * mask);
  });
}

}  // namespace

kel::TexturePtr RingAtRest(int ring) {
  static const std::array<kel::TexturePtr, 4> rings = [] {
    std::array<kel::TexturePtr, 4> r;
    for (int i = 0; i < 4; ++i) r[i] = RestPicture(i + 1);
    return r;
  }();
  return rings[std::clamp(ring, 1, 4) - 1];
}

kel::TexturePtr RingEdge(int ring, bool outer) {
  static const std::array<kel::TexturePtr, 8> edges = [] {
    std::array<kel::TexturePtr, 8> e;
    for (int i = 0; i < 4; ++i) {
      // Outer edges take the even slots and inner edges the odd ones, which the lookup below
      // depends on: ring 3's inner edge is (3 - 1) * 2 + 1 = 5.
      e[i * 2] = EdgePicture(i + 1, true);
      // The innermost ring has no inner edge: its "inner" picture is its outer one.
      e[i * 2 + 1] = i > 0 ? EdgePicture(i + 1, false) : e[i * 2];
    }
    return e;
  }();
  return edges[(std::clamp(ring, 1, 4) - 1) * 2 + (outer ? 0 : 1)];
}

kel::TexturePtr RingBand(int ring) {
  static const std::array<kel::TexturePtr, 4> bands = [] {
    std::array<kel::TexturePtr, 4> b;
    for (int i = 0; i < 4; ++i) b[i] = BandPicture(i + 1);
    return b;
  }();
  return bands[std::clamp(ring, 1, 4) - 1];
}

kel::TexturePtr StarTile(int layer) {
  static const std::array<kel::TexturePtr, 2> tiles = [] {
    std::array<kel::TexturePtr, 2> t;
    // Far: a dust of faint stars, most of them below a pixel.
    constexpr int kFar = 512;
    t[0] = Later("stars-far", kFar, kFar, [] {
      // The extent given here does not affect the stars, because AddStar places them directly in
      // texels.
      Canvas c(kFar, 1.0f);
      // All the draws share this one sequence, so adding or removing a draw changes every star
      // after it.
      kel::Random random(1201);
      for (int i = 0; i < 1300; ++i) {
        vec2 at(random.Range(0.0f, static_cast<float>(kFar)),
                random.Range(0.0f, static_cast<float>(kFar)));
        // The power pushes most stars towards the dim end of 0.1 to 0.6: a draw of 0.5 gives about
        // 0.21, not the halfway 0.35.
        float bright = std::pow(random.Value(), 2.2f) * 0.5f + 0.1f;
        AddStar(c, at, random.Range(0.45f, 0.75f), StarColor(random) * bright);
      }
      return ToLight(c, "stars-far");
    });
    // Near: fewer, brighter and more coloured, some with a small halo.
    constexpr int kNear = 640;
    t[1] = Later("stars-near", kNear, kNear, [] {
      Canvas c(kNear, 1.0f);
      kel::Random random(3407);
      for (int i = 0; i < 230; ++i) {
        vec2 at(random.Range(0.0f, static_cast<float>(kNear)),
                random.Range(0.0f, static_cast<float>(kNear)));
        vec3 color = StarColor(random);
        float bright = std::pow(random.Value(), 1.6f) * 0.65f + 0.3f;
        AddStar(c, at, random.Range(0.6f, 1.05f), color * bright);
        // About one star in seven gets a second, wide and very faint star on the same spot as its
        // halo.
        if (random.Value() < 0.14f) AddStar(c, at, 3.2f, color * 0.07f);
      }
      return ToLight(c, "stars-near");
    });
    return t;
  }();
  return tiles[std::clamp(layer, 0, 1)];
}

kel::TexturePtr BrightStar() {
  constexpr int kSize = 48;
  static const kel::TexturePtr star = Later("bright-star", kSize, kSize, [] {
    Canvas c(kSize, 24.0f);  // one art unit per texel
    // Painted in plain white so that one picture serves every bright star; BuildSky tints each
    // sprite.
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float core = Gauss(r, 1.2f) + 0.22f * Gauss(r, 4.0f) + 0.05f * Gauss(r, 10.0f);
      // Each spike is a product of a quick fall across it and a slow one along it, which gives a
      // thin cross along the two axes.
      float spikes = 0.4f * (std::exp(-std::abs(p.y) / 0.6f) * std::exp(-std::abs(p.x) / 8.0f) +
                             std::exp(-std::abs(p.x) / 0.6f) * std::exp(-std::abs(p.y) / 8.0f));
      // The widest glow is still visible at the picture's border, so this fade to zero at 24 keeps
      // a faint square from showing.
      return vec3(core + spikes) * (1.0f - Smooth(20.0f, 24.0f, r));
    });
    return ToLight(c, "bright-star");
  });
  return star;
}

kel::TexturePtr Nebula() {
  const int size = PixelsFor(2.0f * kNebulaExtent);
  static const kel::TexturePtr nebula = Later("nebula", size, size, [size] {
    // The haze has no detail finer than a few texels, so it is worked out at a quarter of the
    // size and smoothly enlarged.
    constexpr int kCoarse = 256;
    Canvas coarse(kCoarse, kNebulaExtent);
    const vec2 bandNormal = glm::normalize(vec2(-0.42f, 1.0f));
    coarse.Light([&](vec2 p) {
      vec2 warp(Fbm(p * 0.32f + 3.1f, 501u, 3), Fbm(p * 0.32f + 9.7f, 502u, 3));
      // The noise is sampled at a point pushed aside by other noise, which curls the haze. The
      // band below uses the unmoved point, so its overall direction stays straight.
      vec2 q = p + (warp - 0.5f) * 3.2f;
      float band = Gauss(glm::dot(p, bandNormal) + 0.6f, 2.6f);
      float n1 = Fbm(q * 0.42f, 503u, 5);
      float n2 = Fbm(q * 0.9f + 7.0f, 504u, 3);
      float dust = Smooth(0.52f, 0.78f, Fbm(q * 1.6f + 3.0f, 505u, 3));
      // Dust takes away at most 65 percent of the light, so dark lanes thin the haze without
      // cutting holes in it.
      float density =
          (Smooth(0.38f, 0.82f, n1) * 0.85f + 0.18f * n2) * band * (1.0f - 0.65f * dust);
      vec3 violet(0.42f, 0.16f, 0.72f), blue(0.1f, 0.26f, 0.78f), teal(0.06f, 0.55f, 0.62f),
          rose(0.75f, 0.18f, 0.48f);
      vec3 tint = glm::mix(violet, blue, Smooth(0.3f, 0.7f, n2));
      tint = glm::mix(tint, teal, Smooth(0.62f, 0.85f, n2) * 0.8f);
      tint = glm::mix(tint, rose, Smooth(0.62f, 0.9f, n1) * 0.5f);
      // Measured by the larger coordinate, so the fade follows the square shape of the picture
      // instead of a circle.
      float edge = 1.0f - Smooth(6.2f, 8.0f, std::max(std::abs(p.x), std::abs(p.y)));
      return tint * density * 0.46f * edge;
    });
    Canvas c(size, kNebulaExtent);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Maps texel centres to texel centres. At a size of 1024, x = 5 gives 0.875, a blend of
        // coarse columns 0 and 1; x = 0 gives -0.375, which the clamps below turn into column 0
        // alone.
        float fx = (static_cast<float>(x) + 0.5f) * kCoarse / size - 0.5f;
        float fy = (static_cast<float>(y) + 0.5f) * kCoarse / size - 0.5f;
        int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, kCoarse - 1);
        int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, kCoarse - 1);
        int x1 = std::min(x0 + 1, kCoarse - 1), y1 = std::min(y0 + 1, kCoarse - 1);
        float tx = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f);
        float ty = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
        // Smoothstep weights hide the coarse grid's creases.
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        c.at(x, y) = glm::mix(glm::mix(coarse.at(x0, y0), coarse.at(x1, y0), tx),
                              glm::mix(coarse.at(x0, y1), coarse.at(x1, y1), tx), ty);
      }
    }
    return ToLight(c, "nebula");
  });
  return nebula;
}

kel::TexturePtr Vignette() {
  constexpr int kSize = 512;
  static const kel::TexturePtr vignette = Later("vignette", kSize, kSize, [] {
    Canvas c(kSize, kVignetteExtent);
    c.Paint([](vec2 p) {
      // Clear out to 4.6, beyond the outermost ring at 3.6, so the scoring area is not darkened;
      // the corners reach at most 0.72.
      float a = 0.72f * std::pow(Smooth(4.6f, 11.5f, glm::length(p)), 1.2f);
      return vec4(0.0f, 0.0f, 0.0f, a);
    });
    // Stored as a blended picture because additive light can only brighten what lies behind it.
    return ToBlended(c, "vignette");
  });
  return vignette;
}

// Gathers the art into one flat list, with the levels of multi-size pictures side by side. Asking
// for this file's pictures only declares them and does not paint them. Ring 1 uses one texture for
// both edges, so that pointer appears twice. Pictures made to a given size or text are represented
// by one sample each.
std::vector<kel::TexturePtr> Everything() {
  std::vector<kel::TexturePtr> all;
  auto add = [&](const Levels& levels) { all.insert(all.end(), levels.begin(), levels.end()); };
  add(BlackHoleCore());
  add(BlackHoleRim());
  add(BlackHoleHalo());
  for (int ring = 1; ring <= 4; ++ring) {
    all.push_back(RingAtRest(ring));
    all.push_back(RingEdge(ring, true));
    all.push_back(RingEdge(ring, false));
    all.push_back(RingBand(ring));
  }
  all.push_back(StarTile(0));
  all.push_back(StarTile(1));
  all.push_back(BrightStar());
  all.push_back(Nebula());
  all.push_back(Vignette());
  add(FirstPlanet());
  all.push_back(PlanetTrail());
  add(MineBody());
  add(ReverserBody());
  add(FeederBody());
  add(FeederCorona());
  add(CloseCallHalo());
  add(Glow());
  all.push_back(Spark());
  all.push_back(ShockRing());
  all.push_back(Swirl());
  all.push_back(ArrowsGlyph());
  all.push_back(PopText("+1"));
  all.push_back(ScoreBarTrack());
  all.push_back(ScoreBarFill());
  all.push_back(Panel({4.6f, 3.4f}));
  all.push_back(ButtonFace({2.6f, 0.62f}, {0.3f, 0.45f, 1.0f}));
  all.push_back(ButtonHighlight({2.6f, 0.62f}));
  for (Icon icon : {Icon::Replay, Icon::Back, Icon::Leaderboard, Icon::Share}) {
    all.push_back(IconPicture(icon));
  }
  return all;
}

}  // namespace scene::art
