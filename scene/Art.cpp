#include "scene/Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/Fonts.h"
#include "engine/ImageDraw.h"
#include "engine/Random.h"
#include "scene/PaintKit.h"

namespace scene::art {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

float Gauss(float d, float sigma) {
  float q = d / sigma;
  return std::exp(-0.5f * q * q);
}

// Coverage of a signed distance (negative inside) over an edge `aa` wide.
float Cover(float sd, float aa) {
  return std::clamp(0.5f - sd / aa, 0.0f, 1.0f);
}

// Fractal value noise in [0, 1]; with a period the pattern wraps after that many cells.
float Fbm(vec2 p, uint32_t seed, int octaves, glm::ivec2 period = glm::ivec2(0)) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * kel::ValueNoise(p, seed + static_cast<uint32_t>(o) * 1013u, period);
    norm += amp;
    p *= 2.0f;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Noise over the surface of a sphere without a seam: three planes through the point, blended,
// then stretched back to the full range that averaging takes away.
float SphereNoise(vec3 s, uint32_t seed, int octaves) {
  float n = (Fbm(vec2(s.x, s.y), seed, octaves) + Fbm(vec2(s.y, s.z) + 17.0f, seed + 7u, octaves) +
             Fbm(vec2(s.z, s.x) + 31.0f, seed + 13u, octaves)) /
            3.0f;
  return std::clamp((n - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
}

vec4 Over(vec4 dst, vec4 src) {
  return src + dst * (1.0f - src.a);
}

// The canvas and its conversions to textures are the paint kit's, shared with the menus' art.
using paint::Canvas;
using paint::Half;
using paint::ToBlended;
using paint::ToLight;

enum class Kind { Light, Blended };

kel::TexturePtr Convert(const Canvas& c, Kind kind, const std::string& name) {
  return kind == Kind::Light ? ToLight(c, name) : ToBlended(c, name);
}

// Halving levels of a painting, from the first no larger than `largest` down to `smallest`.
Levels MakeLevels(Canvas c, Kind kind, const std::string& name, int largest, int smallest) {
  Levels levels;
  while (true) {
    if (c.width <= largest) {
      levels.push_back(Convert(c, kind, name + "-" + std::to_string(c.width)));
    }
    if (c.width / 2 < smallest || c.width < 2) break;
    c = Half(c);
  }
  return levels;
}

int PixelsFor(float worldSize) {
  return std::max(2, static_cast<int>(std::ceil(worldSize * kPixelsPerUnit / 2.0f)) * 2);
}

// Star colours, from blue-white to orange, most of them near white.
vec3 StarColor(kel::Random& random) {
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
  int reach = static_cast<int>(std::ceil(sigma * 3.5f));
  int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      int x = cx + dx, y = cy + dy;
      float d = glm::length(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - at);
      float g = Gauss(d, sigma);
      if (g < 1e-3f) continue;
      int wx = ((x % c.width) + c.width) % c.width;
      int wy = ((y % c.height) + c.height) % c.height;
      c.at(wx, wy) += vec4(light * g, 0.0f);
    }
  }
}

// A triangle's signed distance (negative inside).
float TriangleDistance(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
  vec2 d = glm::min(glm::min(vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                             vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                    vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y > 0.0f ? 1.0f : -1.0f);
}

// A rounded rectangle's signed distance; `half` is half its size.
float RoundedBoxDistance(vec2 p, vec2 half, float radius) {
  vec2 q = glm::abs(p) - half + vec2(radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Angle in [0, 2π).
float AngleOf(vec2 p) {
  float a = std::atan2(p.y, p.x);
  return a < 0.0f ? a + kTwoPi : a;
}

// The part of a ring between two angles (radians, counter-clockwise from a0 to a1) as a signed
// distance: the distance to the arc's centre line minus its half thickness, with round ends.
float ArcDistance(vec2 p, float radius, float halfThickness, float a0, float a1) {
  float a = AngleOf(p);
  float span = std::fmod(a1 - a0 + kTwoPi, kTwoPi);
  float rel = std::fmod(a - a0 + kTwoPi, kTwoPi);
  if (rel <= span) return std::abs(glm::length(p) - radius) - halfThickness;
  vec2 e0 = radius * vec2(std::cos(a0), std::sin(a0));
  vec2 e1 = radius * vec2(std::cos(a1), std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - halfThickness;
}

// The reverser's two arrows chasing each other round a circle: 0 … 1 along each arrow (tail to
// head) in .x, signed distance in .y.
vec2 ArrowsShape(vec2 p) {
  constexpr float kRadius = 0.7f, kHalf = 0.075f;
  float best = 1e9f, along = 0.0f;
  for (int k = 0; k < 2; ++k) {
    float a0 = glm::radians(25.0f + 180.0f * static_cast<float>(k));
    float a1 = a0 + glm::radians(115.0f);
    float arc = ArcDistance(p, kRadius, kHalf, a0, a1);
    vec2 n(std::cos(a1), std::sin(a1));
    vec2 t(-n.y, n.x);
    vec2 base = kRadius * n;
    float head = TriangleDistance(p, base + n * 0.2f, base - n * 0.2f, base + t * 0.3f);
    float d = std::min(arc, head);
    if (d < best) {
      best = d;
      float rel = std::fmod(AngleOf(p) - a0 + kTwoPi, kTwoPi);
      along = std::clamp(rel / (a1 - a0), 0.0f, 1.0f);
      if (head < arc) along = 1.0f;
    }
  }
  return vec2(along, best);
}

// A shape of the round screen painted at twice the size and averaged down, for crisp,
// smooth edges on the small shapes of the round screen.
template <class F>
Canvas Supersampled(vec2 worldSize, F&& fn) {
  int w = PixelsFor(worldSize.x), h = PixelsFor(worldSize.y);
  Canvas big(w * 2, h * 2, worldSize * 0.5f);
  big.Paint(fn);
  return Half(big);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const Levels& BlackHoleCore() {
  static const Levels levels = [] {
    Canvas c(512, kBlackHoleArtExtent);
    const float aa = c.texel() * 1.2f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float horizon = Cover(r - 2.0f, aa);
      float shadow = r > 2.0f ? 0.82f * std::pow(1.0f - Smooth(2.0f, 3.5f, r), 1.6f) : 1.0f;
      return vec4(0.0f, 0.0f, 0.0f, std::max(horizon, shadow));
    });
    return MakeLevels(std::move(c), Kind::Blended, "black-hole-core", 512, 32);
  }();
  return levels;
}

const Levels& BlackHoleRim() {
  static const Levels levels = [] {
    Canvas c(512, kBlackHoleArtExtent);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      if (r < 1.9f) return vec3(0.0f);
      float theta = AngleOf(p);
      vec3 light = vec3(1.0f, 0.9f, 0.74f) * (1.1f * Gauss(r - 2.05f, 0.03f)) +
                   vec3(1.0f, 0.78f, 0.5f) * (0.4f * Gauss(r - 2.1f, 0.14f));
      // The accretion disc: arcs wound into a trailing spiral, hot and white at the inner edge,
      // orange further out, fading to a dusky magenta.
      float spiral = theta - 2.4f * std::log(r / 2.0f);
      float u = std::fmod(spiral / kTwoPi + 4.0f, 1.0f) * 10.0f;
      float streak = Smooth(0.3f, 0.75f, Fbm(vec2(u, r * 7.0f), 901u, 4, glm::ivec2(10, 0)));
      float arms = std::pow(0.5f + 0.5f * std::cos(2.0f * spiral), 1.5f);
      float fall = std::exp(-(r - 2.1f) / 0.9f) * Smooth(1.98f, 2.25f, r);
      float density = fall * (0.2f + 1.05f * streak * (0.4f + 0.6f * arms));
      vec3 hot(1.0f, 0.88f, 0.62f), warm(1.0f, 0.5f, 0.16f), dusk(0.78f, 0.2f, 0.5f);
      vec3 tint = r < 2.7f ? glm::mix(hot, warm, Smooth(2.1f, 2.7f, r))
                           : glm::mix(warm, dusk, Smooth(2.7f, 4.6f, r));
      light += tint * density * 1.05f;
      // The lensing ring: light from behind the hole, bent into a thin circle.
      light += vec3(0.62f, 0.76f, 1.0f) * (0.2f * Gauss(r - 3.15f, 0.028f));
      return light * (1.0f - Smooth(5.2f, 6.0f, r));
    });
    return MakeLevels(std::move(c), Kind::Light, "black-hole-rim", 512, 32);
  }();
  return levels;
}

const Levels& BlackHoleHalo() {
  static const Levels levels = [] {
    Canvas c(512, kBlackHoleHaloExtent);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      vec3 warm = vec3(1.0f, 0.45f, 0.18f) * (0.42f * Gauss(r - 2.0f, 1.6f));
      vec3 violet = vec3(0.45f, 0.22f, 0.95f) * (0.3f * Gauss(r - 2.0f, 4.8f));
      return (warm + violet) * (1.0f - Smooth(12.0f, 16.0f, r));
    });
    return MakeLevels(std::move(c), Kind::Light, "black-hole-halo", 512, 64);
  }();
  return levels;
}

// ---------------------------------------------------------------------------------------------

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

float RingArtExtent(int ring) {
  return RingRadius(ring) + 0.3f;
}

namespace {

Canvas RingCanvas(int ring) {
  float extent = RingArtExtent(ring);
  int size = PixelsFor(2.0f * extent);
  return Canvas(size, extent);
}

kel::TexturePtr PaintRingAtRest(int ring) {
  Canvas c = RingCanvas(ring);
  const float radius = RingRadius(ring);
  const vec3 tint = RingColor(ring);
  c.Light([&](vec2 p) {
    float r = glm::length(p);
    float d = r - radius;
    if (d > 0.3f || d < -1.0f) return vec3(0.0f);
    float inner = d < 0.0f ? 0.06f * std::exp(d / 0.3f) : 0.0f;
    if (std::abs(d) > 0.2f) return tint * inner;
    float shimmer =
        0.82f + 0.18f * Fbm(vec2(AngleOf(p) / kTwoPi * 32.0f, 0.5f), 40u + ring, 3, {32, 0});
    float line = Gauss(d, 0.011f);
    float glow = 0.3f * Gauss(d, 0.05f);
    return (tint * (0.9f * line + glow + inner) + vec3(0.25f * line)) * shimmer;
  });
  return ToLight(c, "ring-rest-" + std::to_string(ring));
}

kel::TexturePtr PaintRingEdge(int ring, bool outer) {
  Canvas c = RingCanvas(ring);
  const float radius = outer ? RingRadius(ring) : RingRadius(ring - 1);
  const vec3 tint = RingColor(ring);
  const vec3 core = glm::mix(tint, vec3(1.0f), 0.55f);
  c.Light([&](vec2 p) {
    float d = glm::length(p) - radius;
    if (std::abs(d) > 0.3f) return vec3(0.0f);
    return core * Gauss(d, 0.013f) + tint * (0.45f * Gauss(d, 0.05f) + 0.12f * Gauss(d, 0.14f));
  });
  return ToLight(c, std::string("ring-edge-") + std::to_string(ring) + (outer ? "a" : "b"));
}

kel::TexturePtr PaintRingBand(int ring) {
  Canvas c = RingCanvas(ring);
  const float outer = RingRadius(ring);
  const float inner = ring > 1 ? RingRadius(ring - 1) : 0.24f;
  const vec3 tint = RingColor(ring);
  c.Light([&](vec2 p) {
    float r = glm::length(p);
    if (r > outer + 0.05f || r < inner - 0.05f) return vec3(0.0f);
    float mask = Smooth(inner - 0.01f, inner + (ring > 1 ? 0.02f : 0.3f), r) *
                 (1.0f - Smooth(outer - 0.02f, outer + 0.01f, r));
    float edge =
        std::max(std::exp(-(outer - r) / 0.14f), ring > 1 ? std::exp(-(r - inner) / 0.14f) : 0.0f);
    float ripple = 0.8f + 0.2f * kel::ValueNoise(vec2(AngleOf(p) / kTwoPi * 40.0f, r * 6.0f),
                                                 70u + ring, {40, 0});
    return tint * ((0.05f + 0.17f * edge) * ripple * mask);
  });
  return ToLight(c, "ring-band-" + std::to_string(ring));
}

}  // namespace

kel::TexturePtr RingAtRest(int ring) {
  static const std::array<kel::TexturePtr, 4> rings = [] {
    std::array<kel::TexturePtr, 4> r;
    for (int i = 0; i < 4; ++i) r[i] = PaintRingAtRest(i + 1);
    return r;
  }();
  return rings[std::clamp(ring, 1, 4) - 1];
}

kel::TexturePtr RingEdge(int ring, bool outer) {
  static const std::array<kel::TexturePtr, 8> edges = [] {
    std::array<kel::TexturePtr, 8> e;
    for (int i = 0; i < 4; ++i) {
      e[i * 2] = PaintRingEdge(i + 1, true);
      // The innermost ring has no inner edge: its "inner" picture is its outer one.
      e[i * 2 + 1] = i > 0 ? PaintRingEdge(i + 1, false) : e[i * 2];
    }
    return e;
  }();
  return edges[(std::clamp(ring, 1, 4) - 1) * 2 + (outer ? 0 : 1)];
}

kel::TexturePtr RingBand(int ring) {
  static const std::array<kel::TexturePtr, 4> bands = [] {
    std::array<kel::TexturePtr, 4> b;
    for (int i = 0; i < 4; ++i) b[i] = PaintRingBand(i + 1);
    return b;
  }();
  return bands[std::clamp(ring, 1, 4) - 1];
}

// ---------------------------------------------------------------------------------------------

kel::TexturePtr StarTile(int layer) {
  static const std::array<kel::TexturePtr, 2> tiles = [] {
    std::array<kel::TexturePtr, 2> t;
    {
      // Far: a dust of faint stars, most of them below a pixel.
      Canvas c(512, 1.0f);
      kel::Random random(1201);
      for (int i = 0; i < 1300; ++i) {
        vec2 at(random.Range(0.0f, 512.0f), random.Range(0.0f, 512.0f));
        float bright = std::pow(random.Value(), 2.2f) * 0.5f + 0.1f;
        AddStar(c, at, random.Range(0.45f, 0.75f), StarColor(random) * bright);
      }
      t[0] = ToLight(c, "stars-far");
    }
    {
      // Near: fewer, brighter and more coloured, some with a small halo.
      Canvas c(640, 1.0f);
      kel::Random random(3407);
      for (int i = 0; i < 230; ++i) {
        vec2 at(random.Range(0.0f, 640.0f), random.Range(0.0f, 640.0f));
        vec3 color = StarColor(random);
        float bright = std::pow(random.Value(), 1.6f) * 0.65f + 0.3f;
        AddStar(c, at, random.Range(0.6f, 1.05f), color * bright);
        if (random.Value() < 0.14f) AddStar(c, at, 3.2f, color * 0.07f);
      }
      t[1] = ToLight(c, "stars-near");
    }
    return t;
  }();
  return tiles[std::clamp(layer, 0, 1)];
}

kel::TexturePtr BrightStar() {
  static const kel::TexturePtr star = [] {
    Canvas c(48, 24.0f);  // one art unit per texel
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float core = Gauss(r, 1.2f) + 0.22f * Gauss(r, 4.0f) + 0.05f * Gauss(r, 10.0f);
      float spikes = 0.4f * (std::exp(-std::abs(p.y) / 0.6f) * std::exp(-std::abs(p.x) / 8.0f) +
                             std::exp(-std::abs(p.x) / 0.6f) * std::exp(-std::abs(p.y) / 8.0f));
      return vec3(core + spikes) * (1.0f - Smooth(20.0f, 24.0f, r));
    });
    return ToLight(c, "bright-star");
  }();
  return star;
}

kel::TexturePtr Nebula() {
  static const kel::TexturePtr nebula = [] {
    // The haze has no detail finer than a few texels, so it is worked out at a quarter of the
    // size and smoothly enlarged.
    constexpr int kCoarse = 256;
    Canvas coarse(kCoarse, kNebulaExtent);
    const vec2 bandNormal = glm::normalize(vec2(-0.42f, 1.0f));
    coarse.Light([&](vec2 p) {
      vec2 warp(Fbm(p * 0.32f + 3.1f, 501u, 3), Fbm(p * 0.32f + 9.7f, 502u, 3));
      vec2 q = p + (warp - 0.5f) * 3.2f;
      float band = Gauss(glm::dot(p, bandNormal) + 0.6f, 2.6f);
      float n1 = Fbm(q * 0.42f, 503u, 5);
      float n2 = Fbm(q * 0.9f + 7.0f, 504u, 3);
      float dust = Smooth(0.52f, 0.78f, Fbm(q * 1.6f + 3.0f, 505u, 3));
      float density =
          (Smooth(0.38f, 0.82f, n1) * 0.85f + 0.18f * n2) * band * (1.0f - 0.65f * dust);
      vec3 violet(0.42f, 0.16f, 0.72f), blue(0.1f, 0.26f, 0.78f), teal(0.06f, 0.55f, 0.62f),
          rose(0.75f, 0.18f, 0.48f);
      vec3 tint = glm::mix(violet, blue, Smooth(0.3f, 0.7f, n2));
      tint = glm::mix(tint, teal, Smooth(0.62f, 0.85f, n2) * 0.8f);
      tint = glm::mix(tint, rose, Smooth(0.62f, 0.9f, n1) * 0.5f);
      float edge = 1.0f - Smooth(6.2f, 8.0f, std::max(std::abs(p.x), std::abs(p.y)));
      return tint * density * 0.46f * edge;
    });
    const int size = PixelsFor(2.0f * kNebulaExtent);
    Canvas c(size, kNebulaExtent);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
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
  }();
  return nebula;
}

kel::TexturePtr Vignette() {
  static const kel::TexturePtr vignette = [] {
    Canvas c(512, kVignetteExtent);
    c.Paint([](vec2 p) {
      float a = 0.72f * std::pow(Smooth(4.6f, 11.5f, glm::length(p)), 1.2f);
      return vec4(0.0f, 0.0f, 0.0f, a);
    });
    return ToBlended(c, "vignette");
  }();
  return vignette;
}

// ---------------------------------------------------------------------------------------------

float PlanetArtExtent(const PlanetLook& look) {
  return look.ring ? 2.3f : 1.14f;
}

std::shared_ptr<kel::Texture> PaintPlanet(const PlanetLook& look, int pixels) {
  const float extent = PlanetArtExtent(look);
  Canvas c(std::max(pixels, 4), extent);
  const float aa = c.texel() * 1.2f;
  // Towards the black hole: below the planet, a little to the side and towards the viewer.
  const vec3 light = glm::normalize(vec3(0.28f, -0.85f, 0.5f));
  const vec2 lightFlat = glm::normalize(vec2(light));
  const vec3 sun(1.0f, 0.9f, 0.78f);
  const float tilt = glm::radians(look.axialTilt);
  const float ct = std::cos(tilt), st = std::sin(tilt);

  struct Crater {
    vec3 at;
    float radius;
  };
  std::vector<Crater> craters;
  kel::Random random(look.seed * 7919u + 3u);
  for (int i = 0; i < look.craters; ++i) {
    float z = random.Range(-1.0f, 1.0f), a = random.Range(0.0f, kTwoPi);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    craters.push_back({vec3(s * std::cos(a), s * std::sin(a), z), random.Range(0.06f, 0.2f)});
  }

  const float ringRatio = 0.3f;
  const float rt = glm::radians(look.ringTilt);
  auto ringAt = [&](vec2 p, bool front) -> vec4 {
    if (!look.ring) return vec4(0.0f);
    vec2 q(std::cos(rt) * p.x + std::sin(rt) * p.y, -std::sin(rt) * p.x + std::cos(rt) * p.y);
    if ((q.y < 0.0f) != front) return vec4(0.0f);
    float rho = std::sqrt(q.x * q.x + (q.y / ringRatio) * (q.y / ringRatio));
    if (rho < 1.3f || rho > 2.2f) return vec4(0.0f);
    float bands = 0.55f + 0.45f * std::sin(rho * 41.0f) * (0.6f + 0.4f * std::sin(rho * 13.0f));
    float gap = 1.0f - 0.85f * Gauss(rho - 1.78f, 0.025f);
    float density = bands * gap * Smooth(1.3f, 1.42f, rho) * (1.0f - Smooth(2.05f, 2.2f, rho));
    // The back half lies partly in the planet's shadow side; both halves are lit from below.
    float lit = 0.45f + 0.55f * Smooth(-1.0f, 1.0f, glm::dot(glm::normalize(p), lightFlat));
    vec3 col = look.ringColor * (0.35f + 0.85f * lit);
    float a = density * 0.85f;
    return vec4(col * a, a);
  };

  c.Paint([&](vec2 p) {
    vec4 out = ringAt(p, false);
    float r = glm::length(p);
    if (r < 1.0f + aa) {
      float rr = std::min(r, 0.9999f);
      vec3 n(p.x / std::max(r, 1e-6f) * rr, p.y / std::max(r, 1e-6f) * rr,
             std::sqrt(1.0f - rr * rr));
      vec3 s(ct * n.x - st * n.y, st * n.x + ct * n.y, n.z);
      float lat = std::asin(std::clamp(s.y, -1.0f, 1.0f));
      vec3 albedo;
      bool sea = false;
      bool land = false;
      if (look.bands > 0) {
        float b = lat * static_cast<float>(look.bands) * 0.9f +
                  (SphereNoise(s * 2.0f, look.seed, 4) - 0.5f) * look.bandTurbulence * 3.0f;
        float w = 0.5f + 0.5f * std::sin(b * 2.0f);
        albedo = glm::mix(look.base, look.second, w);
        albedo *= 0.85f + 0.3f * SphereNoise(s * 6.0f + 3.0f, look.seed + 1u, 3);
        float storm = Smooth(0.8f, 0.9f, SphereNoise(s * 3.0f + 11.0f, look.seed + 2u, 3));
        albedo = glm::mix(albedo, look.third, storm);
      } else {
        float h = SphereNoise(s * 1.5f, look.seed, 5);
        float seaLevel = 1.0f - look.land;
        if (h > seaLevel || look.land >= 1.0f) {
          land = true;
          float t = look.land >= 1.0f ? h : (h - seaLevel) / std::max(1.0f - seaLevel, 1e-3f);
          albedo = glm::mix(look.second, look.third, Smooth(0.15f, 0.75f, t));
          albedo *= 0.82f + 0.36f * SphereNoise(s * 7.0f, look.seed + 5u, 3);
        } else {
          sea = true;
          float depth = (seaLevel - h) / std::max(seaLevel, 1e-3f);
          albedo = look.base * (1.05f - 0.45f * Smooth(0.0f, 0.6f, depth));
          albedo = glm::mix(albedo, look.base * 1.5f + 0.08f,
                            0.35f * (1.0f - Smooth(0.0f, 0.08f, depth)));
        }
      }
      if (look.ice > 0.0f) {
        float edge = 1.0f - look.ice * 0.45f;
        float caps =
            Smooth(edge - 0.03f, edge + 0.03f,
                   std::abs(s.y) + 0.08f * (SphereNoise(s * 4.0f, look.seed + 9u, 3) - 0.5f));
        albedo = glm::mix(albedo, vec3(0.9f, 0.94f, 1.0f), caps);
        if (caps > 0.5f) {
          land = false;
          sea = false;
        }
      }
      for (const Crater& k : craters) {
        float d = std::acos(std::clamp(glm::dot(s, k.at), -1.0f, 1.0f));
        if (d > k.radius * 1.4f) continue;
        float floor = 1.0f - Smooth(k.radius * 0.85f, k.radius, d);
        float rim = Gauss(d - k.radius, k.radius * 0.14f);
        albedo *= 1.0f - 0.28f * floor + 0.22f * rim;
      }
      float cloud = 0.0f;
      if (look.clouds > 0.0f) {
        float n = SphereNoise(vec3(s.x * 2.6f, s.y * 4.2f, s.z * 2.6f) + 5.0f, look.seed + 21u, 5);
        cloud = Smooth(1.0f - look.clouds, 1.0f - look.clouds + 0.22f, n);
        albedo = glm::mix(albedo, look.cloudColor, cloud * 0.9f);
      }
      float ndl = glm::dot(n, light);
      float lit = std::pow(std::clamp((ndl + 0.1f) / 1.1f, 0.0f, 1.0f), 0.85f);
      vec3 ambient(0.035f, 0.045f, 0.08f);
      vec3 col = albedo * (sun * lit * 1.12f + ambient);
      col *= 0.8f + 0.2f * n.z;
      if (sea && look.specular > 0.0f) {
        vec3 h = glm::normalize(light + vec3(0.0f, 0.0f, 1.0f));
        float shine =
            std::pow(std::max(glm::dot(n, h), 0.0f), 46.0f) * look.specular * (1.0f - cloud);
        col += vec3(1.0f, 0.94f, 0.84f) * shine;
      }
      if (land && look.cityLights > 0.0f) {
        float night = 1.0f - Smooth(-0.05f, 0.15f, ndl);
        float lon = std::atan2(s.x, s.z);
        float dots =
            Smooth(0.7f, 0.85f, kel::ValueNoise(vec2(lon * 30.0f, lat * 30.0f), look.seed + 31u));
        col += vec3(1.0f, 0.72f, 0.38f) * (dots * night * look.cityLights * 0.9f * (1.0f - cloud));
      }
      // The atmosphere thickens towards the limb and glows most on the lit side.
      float fresnel = std::pow(1.0f - n.z, 2.4f);
      col += look.atmosphere * (fresnel * (0.12f + 0.88f * lit) * 0.6f * look.atmosphereStrength);
      // A faint cool rim where the far side catches scattered light.
      col += vec3(0.35f, 0.45f, 0.8f) * (std::pow(1.0f - n.z, 4.0f) * 0.12f *
                                         Smooth(-0.2f, 0.6f, -glm::dot(vec2(n), lightFlat)));
      float a = Cover(r - 1.0f, aa);
      out = Over(out, vec4(glm::min(col, vec3(1.0f)) * a, a));
    }
    if (r > 1.0f - aa) {
      float side = 0.2f + 0.8f * Smooth(-0.7f, 0.8f, glm::dot(p / std::max(r, 1e-6f), lightFlat));
      float g = std::exp(-std::max(r - 1.0f, 0.0f) / 0.05f) * 0.75f * look.atmosphereStrength *
                side * (1.0f - Smooth(extent * 0.9f, extent, r));
      vec4 halo(look.atmosphere * g, g);
      // Behind the globe's own edge the halo is hidden by the globe.
      out = r < 1.0f ? Over(halo, out) : Over(out, halo);
    }
    return Over(out, ringAt(p, true));
  });
  return ToBlended(c, "planet-" + std::to_string(look.seed));
}

Levels PlanetLevels(const PlanetLook& look, int pixels) {
  std::shared_ptr<kel::Texture> top = PaintPlanet(look, pixels);
  // Average the halvings in premultiplied form, as every other level here is.
  Canvas c(top->width(), top->height(), vec2(1.0f));
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      vec4 s = top->GetPixel(x, y);
      c.at(x, y) = vec4(vec3(s) * s.a, s.a);
    }
  }
  return MakeLevels(std::move(c), Kind::Blended, "planet-" + std::to_string(look.seed), pixels, 16);
}

PlanetLook FirstPlanetLook() {
  PlanetLook look;
  look.base = {0.08f, 0.3f, 0.72f};
  look.second = {0.2f, 0.52f, 0.26f};
  look.third = {0.74f, 0.64f, 0.42f};
  look.land = 0.4f;
  look.clouds = 0.42f;
  look.ice = 0.22f;
  look.cityLights = 0.7f;
  look.specular = 0.55f;
  look.atmosphere = {0.42f, 0.74f, 1.0f};
  look.atmosphereStrength = 1.0f;
  look.seed = 1;
  return look;
}

const Levels& FirstPlanet() {
  static const Levels levels = PlanetLevels(FirstPlanetLook(), 256);
  return levels;
}

kel::TexturePtr PlanetTrail() {
  static const kel::TexturePtr trail = [] {
    Canvas c(64, 32, vec2(1.0f));
    c.Light([](vec2 p) { return vec3(Gauss(p.y, 0.3f) * 0.85f + Gauss(p.y, 0.1f) * 0.3f); });
    return ToLight(c, "planet-trail");
  }();
  return trail;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A dark rim a little outside a shape, so the shape reads against glows and rings.
vec4 Outline(float sd, float aa, float width) {
  float a = 0.85f * Cover(sd - width, aa);
  return vec4(vec3(0.0f), a);
}

}  // namespace

const Levels& MineBody() {
  static const Levels levels = [] {
    Canvas c(256, 1.0f);
    const float aa = c.texel() * 1.3f;
    constexpr int kSpikes = 8;
    const vec3 key = glm::normalize(vec3(-0.5f, 0.6f, 0.65f));
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float theta = AngleOf(p);
      float step = kTwoPi / kSpikes;
      float delta = std::fmod(theta + step * 0.5f, step) - step * 0.5f;
      float along = r * std::cos(delta), perp = r * std::sin(delta);
      float halfWidth = 0.17f * std::clamp((0.97f - along) / 0.5f, 0.0f, 1.0f);
      float spike = std::max(std::abs(perp) - halfWidth, along - 0.97f);
      float core = r - 0.56f;
      float body = std::min(spike, core);
      vec4 out = Outline(body, aa, 0.045f);
      // Spikes: dark metal, glowing red-hot towards the tips, lit on one face.
      float spikeCover = Cover(spike, aa);
      if (spikeCover > 0.0f) {
        float heat = Smooth(0.55f, 0.97f, along);
        vec3 metal = vec3(0.46f, 0.06f, 0.09f) * (perp > 0.0f ? 1.35f : 0.8f);
        vec3 col = glm::mix(metal, vec3(1.0f, 0.32f, 0.22f), heat);
        col += vec3(1.0f, 0.75f, 0.6f) * Smooth(0.85f, 0.97f, along) * 0.5f;
        out = Over(out, vec4(col * spikeCover, spikeCover));
      }
      float coreCover = Cover(core, aa);
      if (coreCover > 0.0f) {
        vec2 q = p / 0.56f;
        float z = std::sqrt(std::max(0.0f, 1.0f - glm::dot(q, q)));
        vec3 n(q, z);
        float diff = std::max(glm::dot(n, key), 0.0f);
        vec3 col = vec3(0.66f, 0.07f, 0.11f) * (0.3f + 0.95f * diff);
        col += vec3(1.0f, 0.85f, 0.85f) *
               (std::pow(std::max(glm::dot(n, glm::normalize(key + vec3(0, 0, 1))), 0.0f), 28.0f) *
                0.8f);
        // A seam round the shell and eight rivets between the spikes.
        col *= 1.0f - 0.6f * Gauss(r - 0.36f, 0.012f);
        float rivetAngle = std::fmod(theta, step) - step * 0.5f;
        vec2 rivet = r * vec2(std::cos(rivetAngle), std::sin(rivetAngle)) - vec2(0.45f, 0.0f);
        col += vec3(1.0f, 0.55f, 0.5f) * (0.6f * Cover(glm::length(rivet) - 0.035f, aa));
        // The armed eye: a hot core behind a dark ring.
        col *= 1.0f - 0.85f * Gauss(r - 0.2f, 0.022f);
        float eye = 1.0f - Smooth(0.1f, 0.19f, r);
        col = glm::mix(col,
                       glm::mix(vec3(1.0f, 0.25f, 0.15f), vec3(1.0f, 0.9f, 0.75f),
                                1.0f - Smooth(0.0f, 0.1f, r)),
                       eye);
        out = Over(out, vec4(glm::min(col, vec3(1.0f)) * coreCover, coreCover));
      }
      return out;
    });
    return MakeLevels(std::move(c), Kind::Blended, "mine", 128, 16);
  }();
  return levels;
}

const Levels& ReverserBody() {
  static const Levels levels = [] {
    Canvas c(256, 1.0f);
    const float aa = c.texel() * 1.3f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      vec2 arrows = ArrowsShape(p);
      float core = r - 0.42f;
      vec4 out = Outline(std::min(arrows.y, core), aa, 0.05f);
      float coreCover = Cover(core, aa);
      if (coreCover > 0.0f) {
        vec3 col =
            glm::mix(vec3(0.04f, 0.12f, 0.2f), vec3(0.01f, 0.03f, 0.07f), Smooth(0.0f, 0.4f, r));
        col += vec3(0.3f, 1.0f, 1.0f) * (0.9f * Gauss(r - 0.37f, 0.018f));
        float diamond = std::abs(p.x) + std::abs(p.y) - 0.18f;
        float d = Cover(diamond, aa);
        vec3 gem = glm::mix(vec3(0.2f, 0.85f, 1.0f), vec3(0.92f, 1.0f, 1.0f),
                            1.0f - Smooth(0.0f, 0.16f, std::abs(p.x) + std::abs(p.y)));
        col = glm::mix(col, gem, d);
        out = Over(out, vec4(col * coreCover, coreCover));
      }
      float arrowCover = Cover(arrows.y, aa);
      if (arrowCover > 0.0f) {
        float across = Smooth(-0.075f, 0.0f, -std::abs(arrows.y + 0.04f));
        vec3 col =
            glm::mix(vec3(0.05f, 0.55f, 0.75f), vec3(0.2f, 0.95f, 1.0f), 0.3f + 0.7f * arrows.x);
        col = glm::mix(col, vec3(0.85f, 1.0f, 1.0f), across * 0.45f * arrows.x);
        out = Over(out, vec4(col * arrowCover, arrowCover));
      }
      return out;
    });
    return MakeLevels(std::move(c), Kind::Blended, "reverser", 128, 16);
  }();
  return levels;
}

const Levels& FeederBody() {
  static const Levels levels = [] {
    Canvas c(256, 1.0f);
    const float aa = c.texel() * 1.6f;
    c.Paint([&](vec2 p) {
      float r = glm::length(p);
      float k = r / 0.62f;
      vec4 out = Outline(r - 0.62f, aa, 0.04f);
      float cover = Cover(r - 0.62f, aa);
      if (cover <= 0.0f) return out;
      vec3 col = k < 0.45f   ? glm::mix(vec3(1.0f, 0.97f, 0.82f), vec3(1.0f, 0.74f, 0.28f),
                                        Smooth(0.0f, 0.45f, k))
                 : k < 0.82f ? glm::mix(vec3(1.0f, 0.74f, 0.28f), vec3(1.0f, 0.46f, 0.08f),
                                        Smooth(0.45f, 0.82f, k))
                             : glm::mix(vec3(1.0f, 0.46f, 0.08f), vec3(0.72f, 0.16f, 0.03f),
                                        Smooth(0.82f, 1.0f, k));
      float plasma = Fbm(p * 4.0f + 2.0f, 811u, 4);
      float cells = Smooth(0.55f, 0.8f, Fbm(p * 8.0f, 812u, 3));
      col *= (0.82f + 0.4f * plasma) * (1.0f - 0.22f * cells * Smooth(0.2f, 0.6f, k));
      col += vec3(1.0f, 0.62f, 0.25f) * (0.35f * Gauss(k - 0.95f, 0.05f));
      return Over(out, vec4(glm::min(col, vec3(1.0f)) * cover, cover));
    });
    return MakeLevels(std::move(c), Kind::Blended, "feeder", 128, 16);
  }();
  return levels;
}

const Levels& FeederCorona() {
  static const Levels levels = [] {
    Canvas c(256, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float a = AngleOf(p);
      float arc = std::fmod(a / kTwoPi * 3.0f, 1.0f);
      float broken = Smooth(0.0f, 0.08f, arc) * (1.0f - Smooth(0.62f, 0.72f, arc));
      float ring = Gauss(r - 0.84f, 0.022f) * broken * (0.45f + 0.55f * arc / 0.72f);
      // A bright bead leads each arc.
      float bead = 0.0f;
      for (int i = 0; i < 3; ++i) {
        float ba = (static_cast<float>(i) + 0.7f) / 3.0f * kTwoPi;
        bead = std::max(bead,
                        Gauss(glm::length(p - 0.84f * vec2(std::cos(ba), std::sin(ba))), 0.045f));
      }
      return vec3(1.0f, 0.7f, 0.35f) * ring + vec3(1.0f, 0.92f, 0.75f) * bead;
    });
    return MakeLevels(std::move(c), Kind::Light, "feeder-corona", 128, 16);
  }();
  return levels;
}

const Levels& CloseCallHalo() {
  static const Levels halo = [] {
    Canvas c(256, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float dash = std::fmod(AngleOf(p) / kTwoPi * 28.0f, 1.0f);
      float on = Smooth(0.0f, 0.1f, dash) * (1.0f - Smooth(0.5f, 0.6f, dash));
      float ring = Gauss(r - 0.92f, 0.016f) * on;
      float zone = 0.05f * Smooth(0.55f, 0.92f, r) * (1.0f - Smooth(0.9f, 0.95f, r));
      return vec3(ring + zone);
    });
    return MakeLevels(std::move(c), Kind::Light, "close-call-halo", 128, 16);
  }();
  return halo;
}

// ---------------------------------------------------------------------------------------------

const Levels& Glow() {
  static const Levels levels = [] {
    Canvas c(256, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      return vec3(std::exp(-r * r * 5.0f) * (1.0f - Smooth(0.75f, 1.0f, r)));
    });
    return MakeLevels(std::move(c), Kind::Light, "glow", 256, 16);
  }();
  return levels;
}

kel::TexturePtr Spark() {
  static const kel::TexturePtr spark = [] {
    Canvas c(32, 1.0f);
    c.Light([](vec2 p) {
      float r2 = glm::dot(p, p);
      return vec3(std::min(1.0f, std::exp(-r2 * 9.0f) * 0.7f + std::exp(-r2 * 40.0f) * 0.6f));
    });
    return ToLight(c, "spark");
  }();
  return spark;
}

kel::TexturePtr ShockRing() {
  static const kel::TexturePtr ring = [] {
    Canvas c(256, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float d = r - 0.85f;
      float front = Gauss(d, 0.018f);
      float wake = d < 0.0f ? 0.42f * std::exp(d / 0.13f) : 0.0f;
      return vec3(std::min(1.0f, front + wake) * (1.0f - Smooth(0.94f, 1.0f, r)));
    });
    return ToLight(c, "shock-ring");
  }();
  return ring;
}

kel::TexturePtr Swirl() {
  static const kel::TexturePtr swirl = [] {
    Canvas c(128, 1.0f);
    c.Light([](vec2 p) {
      float r = glm::length(p);
      float phi = AngleOf(p) + 2.6f * std::log(r + 0.05f);
      float arms = std::pow(0.5f + 0.5f * std::cos(3.0f * phi), 3.0f);
      float body = arms * Smooth(0.04f, 0.3f, r) * (1.0f - Smooth(0.55f, 1.0f, r));
      return vec3(std::min(1.0f, body + 0.6f * std::exp(-r * r * 40.0f)));
    });
    return ToLight(c, "swirl");
  }();
  return swirl;
}

kel::TexturePtr ArrowsGlyph() {
  static const kel::TexturePtr glyph = [] {
    Canvas c(128, 1.0f);
    const float aa = c.texel() * 1.3f;
    c.Light([&](vec2 p) {
      vec2 arrows = ArrowsShape(p);
      float shape = Cover(arrows.y, aa);
      float glow = 0.35f * std::exp(-std::max(arrows.y, 0.0f) / 0.06f);
      return vec3(std::min(1.0f, shape * (0.5f + 0.5f * arrows.x) + glow));
    });
    return ToLight(c, "arrows-glyph");
  }();
  return glyph;
}

kel::TexturePtr PopText(const std::string& text) {
  static std::map<std::string, kel::TexturePtr> made;
  auto found = made.find(text);
  if (found != made.end()) return found->second;
  kel::FontSpec font = kel::Fonts::Default();
  font.file = "NotoSansDisplay-Bold.ttf";
  kel::TextImage image = kel::Fonts::RenderUncached(text, font, 64);
  constexpr int kMargin = 10;
  int w = (image.texture ? image.texture->width() : 0) + 2 * kMargin;
  int h = (image.texture ? image.texture->height() : 0) + 2 * kMargin;
  std::vector<float> cover(static_cast<size_t>(w) * h, 0.0f);
  if (image.texture) {
    for (int y = 0; y < image.texture->height(); ++y) {
      for (int x = 0; x < image.texture->width(); ++x) {
        cover[static_cast<size_t>(y + kMargin) * w + x + kMargin] = image.texture->GetPixel(x, y).a;
      }
    }
  }
  // The halo: the letters blurred by three passes of a small box.
  std::vector<float> blur = cover;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<float> next(blur.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float sum = 0.0f;
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) {
            int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
            sum += blur[static_cast<size_t>(sy) * w + sx];
          }
        }
        next[static_cast<size_t>(y) * w + x] = sum / 25.0f;
      }
    }
    blur.swap(next);
  }
  Canvas c(w, h, vec2(1.0f));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float a = cover[static_cast<size_t>(y) * w + x];
      float halo = std::min(1.0f, blur[static_cast<size_t>(y) * w + x] * 1.6f) * 0.45f;
      float total = a + halo * (1.0f - a);
      c.at(x, y) = vec4(vec3(total), total);
    }
  }
  kel::TexturePtr t = ToBlended(c, "pop-" + text);
  made.emplace(text, t);
  return t;
}

// ---------------------------------------------------------------------------------------------

kel::TexturePtr ScoreBarTrack() {
  static const kel::TexturePtr track = [] {
    const vec2 half = kScoreBarSize * 0.5f;
    Canvas c = Supersampled(kScoreBarSize, [&](vec2 p) {
      float sd = RoundedBoxDistance(p, half, half.y);
      float aa = 0.004f;
      float fill = Cover(sd, aa);
      float border = Cover(std::abs(sd + 0.008f) - 0.006f, aa);
      vec4 out(vec3(0.02f, 0.03f, 0.08f) * 0.62f * fill, 0.62f * fill);
      return Over(out, vec4(vec3(0.62f, 0.7f, 1.0f) * 0.6f * border, 0.6f * border));
    });
    return ToBlended(c, "score-bar-track");
  }();
  return track;
}

kel::TexturePtr ScoreBarFill() {
  static const kel::TexturePtr fill = [] {
    const vec2 half = kScoreBarSize * 0.5f - vec2(0.022f);
    Canvas c = Supersampled(kScoreBarSize, [&](vec2 p) {
      float sd = RoundedBoxDistance(p, half, half.y);
      float in = Cover(sd, 0.004f);
      float t = (p.x + half.x) / (2.0f * half.x);
      vec3 col = glm::mix(vec3(0.25f, 0.55f, 1.0f), vec3(0.65f, 0.95f, 1.0f), t);
      col = glm::mix(col, vec3(1.0f), 0.35f * Smooth(0.0f, half.y, p.y));
      return vec4(col * in, 0.0f);
    });
    return ToLight(c, "score-bar-fill");
  }();
  return fill;
}

namespace {

std::string SizeKey(glm::vec2 size) {
  return std::to_string(std::lround(size.x * 1000.0f)) + "x" +
         std::to_string(std::lround(size.y * 1000.0f));
}

}  // namespace

kel::TexturePtr Panel(glm::vec2 size) {
  static std::map<std::string, kel::TexturePtr> made;
  const std::string key = SizeKey(size);
  if (auto found = made.find(key); found != made.end()) return found->second;
  const vec2 half = size * 0.5f - vec2(kHighlightMargin);
  Canvas c = Supersampled(size, [&](vec2 p) {
    float sd = RoundedBoxDistance(p, half, 0.26f);
    float aa = 0.006f;
    float glow = sd > 0.0f ? 0.28f * std::exp(-sd / 0.04f) : 0.0f;
    vec4 out(vec3(0.4f, 0.32f, 1.0f) * glow, glow);
    float fill = Cover(sd, aa);
    float t = Smooth(-half.y, half.y, p.y);
    vec3 col = glm::mix(vec3(0.025f, 0.025f, 0.07f), vec3(0.07f, 0.08f, 0.18f), t);
    out = Over(out, vec4(col * 0.9f * fill, 0.9f * fill));
    float border = Cover(std::abs(sd + 0.012f) - 0.009f, aa);
    out = Over(out, vec4(vec3(0.6f, 0.66f, 1.0f) * 0.7f * border, 0.7f * border));
    float sheen = Cover(std::abs(sd + 0.05f) - 0.004f, aa) * Smooth(half.y * 0.2f, half.y, p.y);
    return Over(out, vec4(vec3(1.0f) * 0.18f * sheen, 0.18f * sheen));
  });
  kel::TexturePtr t = ToBlended(c, "panel-" + key);
  made.emplace(key, t);
  return t;
}

kel::TexturePtr ButtonFace(glm::vec2 size, glm::vec3 tint) {
  static std::map<std::string, kel::TexturePtr> made;
  const std::string key =
      SizeKey(size) + "-" + SizeKey(vec2(tint)) + std::to_string(std::lround(tint.z * 1000.0f));
  if (auto found = made.find(key); found != made.end()) return found->second;
  const vec2 half = size * 0.5f;
  const float radius = std::min(half.y, 0.3f);
  Canvas c = Supersampled(size, [&](vec2 p) {
    float sd = RoundedBoxDistance(p, half - vec2(0.012f), radius);
    float aa = 0.006f;
    float fill = Cover(sd, aa);
    float t = Smooth(-half.y, half.y, p.y);
    vec3 col = glm::mix(tint * 0.22f, tint * 0.5f, t);
    vec4 out(col * 0.95f * fill, 0.95f * fill);
    float border = Cover(std::abs(sd + 0.01f) - 0.008f, aa);
    vec3 rim = glm::mix(tint, vec3(1.0f), 0.45f);
    out = Over(out, vec4(rim * 0.9f * border, 0.9f * border));
    float sheen = fill * Smooth(0.15f * half.y, half.y, p.y) * 0.16f;
    return Over(out, vec4(vec3(1.0f) * sheen, sheen));
  });
  kel::TexturePtr t = ToBlended(c, "button-" + key);
  made.emplace(key, t);
  return t;
}

kel::TexturePtr ButtonHighlight(glm::vec2 size) {
  static std::map<std::string, kel::TexturePtr> made;
  const std::string key = SizeKey(size);
  if (auto found = made.find(key); found != made.end()) return found->second;
  const vec2 full = size + vec2(2.0f * kHighlightMargin);
  const vec2 half = size * 0.5f;
  const float radius = std::min(half.y, 0.3f);
  Canvas c = Supersampled(full, [&](vec2 p) {
    float sd = RoundedBoxDistance(p, half + vec2(0.03f), radius + 0.03f);
    float line = Gauss(sd, 0.012f);
    float glow = 0.45f * std::exp(-std::abs(sd) / 0.045f);
    vec3 l = vec3(0.75f, 0.95f, 1.0f) * std::min(1.0f, line + glow);
    return vec4(l, 0.0f);
  });
  kel::TexturePtr t = ToLight(c, "button-highlight-" + key);
  made.emplace(key, t);
  return t;
}

kel::TexturePtr IconPicture(Icon icon) {
  static std::map<int, kel::TexturePtr> made;
  if (auto found = made.find(static_cast<int>(icon)); found != made.end()) return found->second;
  Canvas c(256, 1.0f);
  const float aa = c.texel() * 1.5f;
  c.Paint([&](vec2 p) {
    float sd = 1e9f;
    switch (icon) {
      case Icon::Replay: {
        float a0 = glm::radians(110.0f), a1 = glm::radians(400.0f);
        sd = ArcDistance(p, 0.55f, 0.08f, a0, std::fmod(a1, kTwoPi));
        vec2 n(std::cos(a0), std::sin(a0));
        vec2 t(n.y, -n.x);
        vec2 base = 0.55f * n;
        sd = std::min(sd, TriangleDistance(p, base + n * 0.22f, base - n * 0.22f, base - t * 0.3f));
        break;
      }
      case Icon::Back: {
        vec2 a(0.55f, 0.0f), b(-0.2f, 0.0f);
        vec2 ab = b - a;
        float h = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        sd = glm::length(p - a - ab * h) - 0.08f;
        sd = std::min(sd, TriangleDistance(p, {-0.62f, 0.0f}, {-0.14f, 0.38f}, {-0.14f, -0.38f}));
        break;
      }
      case Icon::Leaderboard: {
        sd = std::min({RoundedBoxDistance(p - vec2(-0.45f, -0.28f), {0.15f, 0.3f}, 0.04f),
                       RoundedBoxDistance(p - vec2(0.0f, -0.1f), {0.15f, 0.48f}, 0.04f),
                       RoundedBoxDistance(p - vec2(0.45f, -0.38f), {0.15f, 0.2f}, 0.04f)});
        break;
      }
      case Icon::Share: {
        vec2 a(0.42f, 0.42f), b(-0.42f, 0.0f), d(0.42f, -0.42f);
        auto seg = [&](vec2 u, vec2 v) {
          vec2 uv = v - u;
          float h = std::clamp(glm::dot(p - u, uv) / glm::dot(uv, uv), 0.0f, 1.0f);
          return glm::length(p - u - uv * h) - 0.06f;
        };
        sd = std::min({seg(a, b), seg(b, d), glm::length(p - a) - 0.18f, glm::length(p - b) - 0.18f,
                       glm::length(p - d) - 0.18f});
        break;
      }
    }
    float a = Cover(sd, aa);
    return vec4(vec3(a), a);
  });
  Levels levels = MakeLevels(std::move(c), Kind::Blended,
                             "icon-" + std::to_string(static_cast<int>(icon)), 64, 64);
  made.emplace(static_cast<int>(icon), levels.front());
  return levels.front();
}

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
