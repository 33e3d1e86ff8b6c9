#pragma once
// What the planet painters share (PlanetPainter.cpp, PlanetGlobes.cpp, PlanetModels.cpp): the
// arena's light, so the shop's planets fly as they are shown, the record of which levels a largest
// level belongs to, and their noise.
#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Texture.h"
#include "scene/art/PaintKit.h"

namespace scene::planets::detail {

using Levels = std::vector<kel::TexturePtr>;

// The arena's light: from below (where the black hole is), a little to the side and towards the
// viewer; the same numbers as the arena's planet painter (PlanetPainter.cpp).
inline const glm::vec3 kLight = glm::normalize(glm::vec3(0.28f, -0.85f, 0.5f));
inline const glm::vec2 kLightFlat = glm::normalize(glm::vec2(kLight));
inline const glm::vec3 kSun(1.0f, 0.9f, 0.78f);
inline const glm::vec3 kAmbient(0.035f, 0.045f, 0.08f);

// Keeps a planet picture's levels, so LevelsOf finds them from the largest.
const Levels& Register(Levels levels);

// The kit's noise without a period (kel::ValueNoise, paint::Fbm, paint::SphereNoise) and its
// cells (paint::SphereCells), to the bit, remembering the lattice points it last hashed: a globe
// samples the noise some thirty times a texel, neighbouring texels mostly fall in the cells their
// neighbour did, and hashing the corners was most of the cost. Each painting has its own.
class Lattice {
 public:
  float Noise(glm::vec2 p, uint32_t seed) {
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    const Corners& c = CornersOf(static_cast<int>(cell.x), static_cast<int>(cell.y), seed);
    const glm::vec2 u = f * f * (3.0f - 2.0f * f);
    const float top = glm::mix(c.value[0], c.value[1], u.x);
    const float bottom = glm::mix(c.value[2], c.value[3], u.x);
    return glm::mix(top, bottom, u.y);
  }

  float Fbm(glm::vec2 p, uint32_t seed, int octaves) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * Noise(p, seed + static_cast<uint32_t>(o) * 1013u);
      norm += amp;
      p *= 2.0f;
      amp *= 0.5f;
    }
    return sum / norm;
  }

  float SphereNoise(glm::vec3 s, uint32_t seed, int octaves) {
    float n = (Fbm(glm::vec2(s.x, s.y), seed, octaves) +
               Fbm(glm::vec2(s.y, s.z) + 17.0f, seed + 7u, octaves) +
               Fbm(glm::vec2(s.z, s.x) + 31.0f, seed + 13u, octaves)) /
              3.0f;
    return std::clamp((n - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
  }

  paint::Cells SphereCells(glm::vec3 s, float density, uint32_t seed) {
    const glm::vec3 p = s * density;
    const glm::ivec3 base(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
                          static_cast<int>(std::floor(p.z)));
    if (!around_.known || around_.base != base || around_.seed != seed) Jitter(base, seed);
    paint::Cells c;
    for (const CellPoint& point : around_.points) {
      float d = glm::length(point.at - p);
      if (d < c.nearest) {
        c.second = c.nearest;
        c.nearest = d;
        c.id = point.id;
      } else if (d < c.second) {
        c.second = d;
      }
    }
    return c;
  }

 private:
  struct Corners {
    bool known = false;
    int x = 0, y = 0;
    uint32_t seed = 0;
    float value[4] = {};
  };

  static float Corner(int x, int y, uint32_t seed) {
    return static_cast<float>(
               paint::Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFFFFu) /
           static_cast<float>(0xFFFFFF);
  }

  const Corners& CornersOf(int x, int y, uint32_t seed) {
    // One place per seed: a painting samples a few dozen seeds (fields, octaves, planes).
    Corners& c = cells_[(seed * 0x9E3779B9u) >> (32 - kBits)];
    if (!c.known || c.x != x || c.y != y || c.seed != seed) {
      c = {true,
           x,
           y,
           seed,
           {Corner(x, y, seed), Corner(x + 1, y, seed), Corner(x, y + 1, seed),
            Corner(x + 1, y + 1, seed)}};
    }
    return c;
  }

  // The jittered points of the 27 cells about `base`, in paint::SphereCells' order.
  void Jitter(glm::ivec3 base, uint32_t seed) {
    around_.known = true;
    around_.base = base;
    around_.seed = seed;
    size_t i = 0;
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          glm::ivec3 cell = base + glm::ivec3(dx, dy, dz);
          uint32_t hx = static_cast<uint32_t>(cell.x + 4096),
                   hy = static_cast<uint32_t>(cell.y + 4096);
          uint32_t hz = static_cast<uint32_t>(cell.z + 4096);
          uint32_t h = paint::Hash(hx * 73856093u ^ hz, hy * 19349663u, seed);
          glm::vec3 jitter(paint::Hash01(h, 1u, seed), paint::Hash01(h, 2u, seed),
                           paint::Hash01(h, 3u, seed));
          around_.points[i++] = {glm::vec3(cell) + jitter, h};
        }
      }
    }
  }

  static constexpr int kBits = 7;
  std::array<Corners, 1u << kBits> cells_{};

  struct CellPoint {
    glm::vec3 at{0.0f};
    uint32_t id = 0;
  };
  struct Around {
    bool known = false;
    glm::ivec3 base{0};
    uint32_t seed = 0;
    std::array<CellPoint, 27> points{};
  };
  Around around_;
};

}  // namespace scene::planets::detail
