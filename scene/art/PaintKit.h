#pragma once
// The small painting kit of the menus' and planets' art: a float canvas in premultiplied RGBA
// with y up over ±extent art units, signed-distance shapes with antialiased coverage, noise, and
// the conversion into the engine's straight-alpha textures. Every painter of the game
// (arena, planets, menus) paints with it, so they share one style, density and halving levels.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ImageDraw.h"
#include "engine/Texture.h"

namespace scene::paint {

using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;

inline float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

inline float Gauss(float d, float sigma) {
  float q = d / sigma;
  return std::exp(-0.5f * q * q);
}

// Coverage of a signed distance (negative inside) over an edge `aa` wide.
inline float Cover(float sd, float aa) {
  return std::clamp(0.5f - sd / aa, 0.0f, 1.0f);
}

inline vec4 Over(vec4 dst, vec4 src) {
  return src + dst * (1.0f - src.a);
}

// A premultiplied colour of `rgb` at coverage `a`.
inline vec4 Pm(vec3 rgb, float a) {
  return vec4(rgb * a, a);
}

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= y * 0x27D4EB2Fu;
  h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
  return h ^ (h >> 16);
}

inline float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Fractal value noise in [0, 1]; with a period the pattern wraps after that many cells.
inline float Fbm(vec2 p, uint32_t seed, int octaves, glm::ivec2 period = glm::ivec2(0)) {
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

// Noise over a sphere's surface without a seam (three planes through the point, blended, then
// stretched back to the full range that averaging takes away).
inline float SphereNoise(vec3 s, uint32_t seed, int octaves) {
  float n = (Fbm(vec2(s.x, s.y), seed, octaves) + Fbm(vec2(s.y, s.z) + 17.0f, seed + 7u, octaves) +
             Fbm(vec2(s.z, s.x) + 31.0f, seed + 13u, octaves)) /
            3.0f;
  return std::clamp((n - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
}

// Distance to the nearest and second-nearest of a jittered grid of points on a sphere's surface
// (cellular noise): facets, cracks and plates.
struct Cells {
  float nearest = 1e9f;
  float second = 1e9f;
  uint32_t id = 0;
};
inline Cells SphereCells(vec3 s, float density, uint32_t seed) {
  Cells c;
  vec3 p = s * density;
  glm::ivec3 base(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
                  static_cast<int>(std::floor(p.z)));
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        glm::ivec3 cell = base + glm::ivec3(dx, dy, dz);
        uint32_t hx = static_cast<uint32_t>(cell.x + 4096),
                 hy = static_cast<uint32_t>(cell.y + 4096);
        uint32_t hz = static_cast<uint32_t>(cell.z + 4096);
        uint32_t h = Hash(hx * 73856093u ^ hz, hy * 19349663u, seed);
        vec3 jitter(Hash01(h, 1u, seed), Hash01(h, 2u, seed), Hash01(h, 3u, seed));
        vec3 point = vec3(cell) + jitter;
        float d = glm::length(point - p);
        if (d < c.nearest) {
          c.second = c.nearest;
          c.nearest = d;
          c.id = h;
        } else if (d < c.second) {
          c.second = d;
        }
      }
    }
  }
  return c;
}

// Signed distances (negative inside).
inline float RoundedBox(vec2 p, vec2 half, float radius) {
  vec2 q = glm::abs(p) - half + vec2(radius);
  return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

inline float Segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
  vec2 ab = b - a;
  float h = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
  return glm::length(p - a - ab * h) - halfWidth;
}

inline float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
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

inline float AngleOf(vec2 p) {
  float a = std::atan2(p.y, p.x);
  return a < 0.0f ? a + kTwoPi : a;
}

// A ring's arc from angle a0 counter-clockwise to a1 (radians), with round ends.
inline float Arc(vec2 p, float radius, float halfWidth, float a0, float a1) {
  float span = std::fmod(a1 - a0 + 2.0f * kTwoPi, kTwoPi);
  float rel = std::fmod(AngleOf(p) - a0 + 2.0f * kTwoPi, kTwoPi);
  if (rel <= span) return std::abs(glm::length(p) - radius) - halfWidth;
  vec2 e0 = radius * vec2(std::cos(a0), std::sin(a0));
  vec2 e1 = radius * vec2(std::cos(a1), std::sin(a1));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

inline vec2 Rotate(vec2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Premultiplied RGBA in floats over ±extent art units, y up (the texture's top row is +y).
class Canvas {
 public:
  Canvas(int w, int h, vec2 extent)
      : width(std::max(w, 1)),
        height(std::max(h, 1)),
        extent(extent),
        px(static_cast<size_t>(width) * static_cast<size_t>(height), vec4(0.0f)) {}
  Canvas(int size, float extent) : Canvas(size, size, vec2(extent)) {}

  int width, height;
  vec2 extent;
  std::vector<vec4> px;

  vec4& at(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
  const vec4& at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  vec2 Point(int x, int y) const {
    return vec2(
        ((static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f - 1.0f) * extent.x,
        (1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f) * extent.y);
  }
  // Art units per texel.
  float texel() const { return 2.0f * extent.x / static_cast<float>(width); }

  // fn(point) → premultiplied colour, laid over what is there.
  template <class F>
  void Paint(F&& fn) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) at(x, y) = Over(at(x, y), fn(Point(x, y)));
    }
  }
  // fn(point, what is there) → the new premultiplied colour.
  template <class F>
  void Map(F&& fn) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) at(x, y) = fn(Point(x, y), at(x, y));
    }
  }
  // fn(point) → light, added.
  template <class F>
  void Light(F&& fn) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) at(x, y) += vec4(fn(Point(x, y)), 0.0f);
    }
  }
  // The picture's colour at an art point, bilinear, premultiplied; clear outside.
  vec4 Sample(vec2 p) const {
    float fx = (p.x / extent.x * 0.5f + 0.5f) * static_cast<float>(width) - 0.5f;
    float fy = (0.5f - p.y / extent.y * 0.5f) * static_cast<float>(height) - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto get = [&](int x, int y) {
      return x < 0 || y < 0 || x >= width || y >= height ? vec4(0.0f) : at(x, y);
    };
    return glm::mix(glm::mix(get(x0, y0), get(x0 + 1, y0), tx),
                    glm::mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx), ty);
  }
};

// Half the size, each texel the mean of four.
Canvas Half(const Canvas& c);
// A canvas `factor` times larger than `size` texels, for shapes that are averaged down after.
Canvas Shrink(const Canvas& big, int factor);
// The canvas of a texture (straight alpha in, premultiplied out) over ±extent.
Canvas FromTexture(const kel::Texture& t, vec2 extent);
// Straight-alpha texture of a canvas; colour is carried into the clear border so a filtering GPU
// never pulls in dark fringes.
std::shared_ptr<kel::Texture> ToBlended(const Canvas& c, const std::string& name);
// Light for additive drawing: colour in RGB, strength (the brightest channel) in alpha.
std::shared_ptr<kel::Texture> ToLight(const Canvas& c, const std::string& name);
// Halving levels down to `smallest` texels across, largest first, leaving out those wider than
// `largest` (a picture painted large for its detail and shown only smaller).
std::vector<kel::TexturePtr> BlendedLevels(Canvas c, const std::string& name, int smallest,
                                           int largest = std::numeric_limits<int>::max());
std::vector<kel::TexturePtr> LightLevels(Canvas c, const std::string& name, int smallest,
                                         int largest = std::numeric_limits<int>::max());

// A w × h picture that `paint` makes when it is first wanted (kel::Texture::Later): the art is
// declared while the scene is built and painted on first use or by the start-up workers. `paint`
// may use only what it captured by value and the pictures of other art functions.
using Painting = std::function<std::shared_ptr<kel::Texture>()>;
kel::TexturePtr Later(const std::string& name, int w, int h, Painting paint);
// BlendedLevels and LightLevels of the w × h canvas that `paint` makes, each level declared at
// once and all of them painted together when the first is wanted.
std::vector<kel::TexturePtr> BlendedLevelsLater(int w, int h, const std::string& name, int smallest,
                                                int largest, std::function<Canvas()> paint);
std::vector<kel::TexturePtr> LightLevelsLater(int w, int h, const std::string& name, int smallest,
                                              int largest, std::function<Canvas()> paint);
inline std::vector<kel::TexturePtr> BlendedLevelsLater(int w, int h, const std::string& name,
                                                       int smallest,
                                                       std::function<Canvas()> paint) {
  return BlendedLevelsLater(w, h, name, smallest, std::numeric_limits<int>::max(),
                            std::move(paint));
}
inline std::vector<kel::TexturePtr> LightLevelsLater(int w, int h, const std::string& name,
                                                     int smallest, std::function<Canvas()> paint) {
  return LightLevelsLater(w, h, name, smallest, std::numeric_limits<int>::max(), std::move(paint));
}

// Texels for a world size on the reference 720-pixel screen (scene::art::kPixelsPerUnit).
int PixelsFor(float worldSize);

}  // namespace scene::paint
