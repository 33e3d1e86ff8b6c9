#pragma once
// Small CPU drawing for art made in code: planets, glows, rings, star fields. Every function
// paints into a Texture and marks it changed. Positions and sizes are in pixels, with pixel
// (x, y) covering [x, x+1) × [y, y+1) and y growing downwards (the texture's top row first);
// colours are straight-alpha RGBA 0 … 1. Edges are antialiased over `softness` pixels.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/Texture.h"

namespace kel {

// How a painted colour meets what is already there.
enum class Paint {
  Replace,   // the new colour, alpha and all (coverage still fades edges in)
  Over,      // ordinary alpha blending
  Add,       // light: adds colour × alpha
  Multiply,  // darkens by the colour, weighted by its alpha; the alpha is kept
  Max,       // the larger of each channel
  Erase,     // removes alpha by the colour's alpha (cuts holes)
};

struct ColorStop {
  float at;  // 0 … 1 along the gradient
  glm::vec4 color;
};

// One pixel's blend, exposed for code that paints its own way.
glm::vec4 BlendPixel(glm::vec4 dst, glm::vec4 src, Paint paint);

void Fill(Texture& t, glm::vec4 color, Paint paint = Paint::Replace);
// A disc with an edge that fades over `softness` pixels (at least one, for antialiasing).
void SoftDisc(Texture& t, glm::vec2 center, float radius, glm::vec4 color, float softness = 1.0f,
              Paint paint = Paint::Over);
// Colours by distance from the centre: stop 0 at the centre, stop 1 at `radius` and beyond
// (pixels past the radius are left alone).
void RadialGradient(Texture& t, glm::vec2 center, float radius, const std::vector<ColorStop>& stops,
                    Paint paint = Paint::Over);
// Colours along the line from `from` (stop 0) to `to` (stop 1), over the whole texture.
void LinearGradient(Texture& t, glm::vec2 from, glm::vec2 to, const std::vector<ColorStop>& stops,
                    Paint paint = Paint::Over);
// A circle outline `thickness` pixels wide centred on `radius`.
void Ring(Texture& t, glm::vec2 center, float radius, float thickness, glm::vec4 color,
          float softness = 1.0f, Paint paint = Paint::Over);
// A line with round ends.
void Line(Texture& t, glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color,
          float softness = 1.0f, Paint paint = Paint::Over);
// Light that falls off from the centre: alpha × (1 − d / radius)^falloff. Additive by default.
void Glow(Texture& t, glm::vec2 center, float radius, glm::vec4 color, float falloff = 2.0f,
          Paint paint = Paint::Add);
// Fractal value noise between two colours; the same seed gives the same picture everywhere.
// `cell` is the size in pixels of the coarsest octave. With `tile` the noise wraps at the
// texture's edges (for scrolling backgrounds).
void Noise(Texture& t, uint32_t seed, float cell, int octaves, glm::vec4 low, glm::vec4 high,
           Paint paint = Paint::Over, bool tile = false);

// Smooth value noise in [0, 1] at a point on an integer lattice; it repeats every `period` cells
// along an axis whose period is above 0.
float ValueNoise(glm::vec2 p, uint32_t seed, glm::ivec2 period = glm::ivec2(0));
// The colour of a gradient at t (clamped to the first and last stops).
glm::vec4 SampleGradient(const std::vector<ColorStop>& stops, float t);
// Coverage of a signed distance (negative inside) with an edge `softness` pixels wide.
float EdgeCoverage(float signedDistance, float softness);

// Paints fn(x, y) → colour (pixel centres, x + 0.5 and y + 0.5) over a rectangle of pixels;
// for shading that the shapes above do not cover (a lit sphere, bands of a gas giant).
template <class F>
void PaintEach(Texture& t, F&& fn, Paint paint = Paint::Over, glm::ivec2 from = glm::ivec2(0),
               glm::ivec2 to = glm::ivec2(-1)) {
  if (to.x < 0) to = glm::ivec2(t.width(), t.height());
  from = glm::max(from, glm::ivec2(0));
  to = glm::min(to, glm::ivec2(t.width(), t.height()));
  for (int y = from.y; y < to.y; ++y) {
    for (int x = from.x; x < to.x; ++x) {
      glm::vec4 src = fn(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      t.SetPixel(x, y, BlendPixel(t.GetPixel(x, y), src, paint));
    }
  }
  t.MarkChanged();
}

}  // namespace kel
