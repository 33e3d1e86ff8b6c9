#include "engine/ImageDraw.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// Colour with `coverage` of its alpha, blended; Replace fades between old and new instead, so
// its antialiased edge does not punch a translucent rim into what was there.
glm::vec4 Covered(glm::vec4 dst, glm::vec4 color, float coverage, Paint paint) {
  if (paint == Paint::Replace) return glm::mix(dst, color, coverage);
  color.a *= coverage;
  return BlendPixel(dst, color, paint);
}

struct Box {
  int x0, y0, x1, y1;
};

// The pixels a shape within [lo, hi] can touch, clamped to the picture (far-off or non-finite
// shapes touch none).
Box Bounds(const Texture& t, glm::vec2 lo, glm::vec2 hi) {
  Box none{0, 0, 0, 0};
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
      !std::isfinite(hi.y)) {
    return none;
  }
  const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
  Box b;
  b.x0 = static_cast<int>(std::floor(std::clamp(lo.x, 0.0f, w)));
  b.y0 = static_cast<int>(std::floor(std::clamp(lo.y, 0.0f, h)));
  b.x1 = static_cast<int>(std::ceil(std::clamp(hi.x + 1.0f, 0.0f, w)));
  b.y1 = static_cast<int>(std::ceil(std::clamp(hi.y + 1.0f, 0.0f, h)));
  return b;
}

// Paints `color` at coverageAt(pixel centre) over every pixel of the box.
template <class F>
void Shape(Texture& t, Box box, glm::vec4 color, Paint paint, F&& coverageAt) {
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      float c = coverageAt(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      if (c <= 0.0f) continue;
      t.SetPixel(x, y, Covered(t.GetPixel(x, y), color, std::min(c, 1.0f), paint));
    }
  }
  t.MarkChanged();
}

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= static_cast<uint32_t>(y) * 0x27D4EB2Fu;
  h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
  return h ^ (h >> 16);
}

int Wrap(int v, int period) {
  if (period <= 0) return v;
  int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

glm::vec4 BlendPixel(glm::vec4 d, glm::vec4 s, Paint paint) {
  float sa = std::clamp(s.a, 0.0f, 1.0f);
  glm::vec3 srgb = glm::clamp(glm::vec3(s), 0.0f, 1.0f);
  glm::vec3 drgb(d);
  switch (paint) {
    case Paint::Replace:
      return glm::vec4(srgb, sa);
    case Paint::Over: {
      float a = sa + d.a * (1.0f - sa);
      if (a <= 0.0f) return glm::vec4(0.0f);
      return glm::vec4((srgb * sa + drgb * d.a * (1.0f - sa)) / a, a);
    }
    case Paint::Add: {
      // In premultiplied terms, so a glow on a clear background keeps its colour.
      glm::vec3 p = drgb * d.a + srgb * sa;
      float a = std::min(1.0f, d.a + sa);
      if (a <= 0.0f) return glm::vec4(0.0f);
      return glm::vec4(glm::min(p / a, glm::vec3(1.0f)), a);
    }
    case Paint::Multiply:
      return glm::vec4(drgb * glm::mix(glm::vec3(1.0f), srgb, sa), d.a);
    case Paint::Max:
      return glm::max(d, glm::vec4(glm::mix(drgb, srgb, sa), sa));
    case Paint::Erase:
      return glm::vec4(drgb, d.a * (1.0f - sa));
  }
  return d;
}

float EdgeCoverage(float signedDistance, float softness) {
  float soft = std::max(softness, 1.0f);
  return std::clamp(0.5f - signedDistance / soft, 0.0f, 1.0f);
}

glm::vec4 SampleGradient(const std::vector<ColorStop>& stops, float t) {
  if (stops.empty()) return glm::vec4(0.0f);
  if (t <= stops.front().at) return stops.front().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      float span = stops[i].at - stops[i - 1].at;
      float f = span > 0.0f ? (t - stops[i - 1].at) / span : 1.0f;
      return glm::mix(stops[i - 1].color, stops[i].color, f);
    }
  }
  return stops.back().color;
}

void Fill(Texture& t, glm::vec4 color, Paint paint) {
  Shape(t, Box{0, 0, t.width(), t.height()}, color, paint, [](glm::vec2) { return 1.0f; });
}

void SoftDisc(Texture& t, glm::vec2 center, float radius, glm::vec4 color, float softness,
              Paint paint) {
  float reach = radius + std::max(softness, 1.0f);
  Shape(t, Bounds(t, center - reach, center + reach), color, paint,
        [&](glm::vec2 p) { return EdgeCoverage(glm::length(p - center) - radius, softness); });
}

void RadialGradient(Texture& t, glm::vec2 center, float radius, const std::vector<ColorStop>& stops,
                    Paint paint) {
  if (radius <= 0.0f || stops.empty()) return;
  Box box = Bounds(t, center - radius, center + radius);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      float d = glm::length(p - center) / radius;
      if (d > 1.0f) continue;
      t.SetPixel(x, y, Covered(t.GetPixel(x, y), SampleGradient(stops, d), 1.0f, paint));
    }
  }
  t.MarkChanged();
}

void LinearGradient(Texture& t, glm::vec2 from, glm::vec2 to, const std::vector<ColorStop>& stops,
                    Paint paint) {
  glm::vec2 axis = to - from;
  float len2 = glm::dot(axis, axis);
  if (len2 <= 0.0f || stops.empty()) return;
  PaintEach(
      t,
      [&](float x, float y) {
        return SampleGradient(stops, glm::dot(glm::vec2(x, y) - from, axis) / len2);
      },
      paint);
}

void Ring(Texture& t, glm::vec2 center, float radius, float thickness, glm::vec4 color,
          float softness, Paint paint) {
  float half = std::max(thickness, 0.0f) * 0.5f;
  float reach = radius + half + std::max(softness, 1.0f);
  Shape(t, Bounds(t, center - reach, center + reach), color, paint, [&](glm::vec2 p) {
    return EdgeCoverage(std::abs(glm::length(p - center) - radius) - half, softness);
  });
}

void Line(Texture& t, glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color, float softness,
          Paint paint) {
  float half = std::max(thickness, 0.0f) * 0.5f;
  float reach = half + std::max(softness, 1.0f);
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  Shape(t, Bounds(t, glm::min(a, b) - reach, glm::max(a, b) + reach), color, paint,
        [&](glm::vec2 p) {
          float h = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
          return EdgeCoverage(glm::length(p - (a + ab * h)) - half, softness);
        });
}

void Glow(Texture& t, glm::vec2 center, float radius, glm::vec4 color, float falloff, Paint paint) {
  if (radius <= 0.0f) return;
  Shape(t, Bounds(t, center - radius, center + radius), color, paint, [&](glm::vec2 p) {
    float f = 1.0f - glm::length(p - center) / radius;
    return f <= 0.0f ? 0.0f : std::pow(f, std::max(falloff, 0.0f));
  });
}

float ValueNoise(glm::vec2 p, uint32_t seed, glm::ivec2 period) {
  glm::vec2 cell = glm::floor(p);
  glm::vec2 f = p - cell;
  int x0 = static_cast<int>(cell.x), y0 = static_cast<int>(cell.y);
  auto corner = [&](int dx, int dy) {
    int x = Wrap(x0 + dx, period.x), y = Wrap(y0 + dy, period.y);
    return static_cast<float>(Hash(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
  };
  // Smoothstep between the lattice values, so octaves blend without creases.
  glm::vec2 u = f * f * (3.0f - 2.0f * f);
  float top = glm::mix(corner(0, 0), corner(1, 0), u.x);
  float bottom = glm::mix(corner(0, 1), corner(1, 1), u.x);
  return glm::mix(top, bottom, u.y);
}

void Noise(Texture& t, uint32_t seed, float cell, int octaves, glm::vec4 low, glm::vec4 high,
           Paint paint, bool tile) {
  if (t.width() == 0 || t.height() == 0) return;
  cell = std::max(cell, 1.0f);
  octaves = std::clamp(octaves, 1, 12);
  struct Octave {
    glm::vec2 scale;  // pixels → lattice units
    glm::ivec2 period;
    float weight;
  };
  std::vector<Octave> layers;
  float total = 0.0f, weight = 1.0f, size = cell;
  for (int i = 0; i < octaves; ++i) {
    Octave o;
    if (tile) {
      // A whole number of cells across the texture, so the edges meet.
      o.period =
          glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(t.width(), t.height()) / size)));
      o.scale = glm::vec2(o.period) / glm::vec2(t.width(), t.height());
    } else {
      o.period = glm::ivec2(0);
      o.scale = glm::vec2(1.0f / size);
    }
    o.weight = weight;
    total += weight;
    layers.push_back(o);
    weight *= 0.5f;
    size = std::max(size * 0.5f, 1.0f);
  }
  PaintEach(
      t,
      [&](float x, float y) {
        float v = 0.0f;
        for (size_t i = 0; i < layers.size(); ++i) {
          v += layers[i].weight * ValueNoise(glm::vec2(x, y) * layers[i].scale,
                                             seed + static_cast<uint32_t>(i) * 101u,
                                             layers[i].period);
        }
        return glm::mix(low, high, v / total);
      },
      paint);
}

}  // namespace kel
