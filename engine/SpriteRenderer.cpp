#include "engine/SpriteRenderer.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kel {

namespace {
// Enough sides that the band's outer edge, pushed out so its sides touch the circle, stays close
// to it; the inner edge's corners sit on its circle. So the strip covers the whole band.
constexpr int kSides = 48;
const float kBandReach = 1.0f / std::cos(3.14159265f / kSides);
}  // namespace

void SpriteRenderer::SetNativeSize(float pixelsPerUnit) {
  if (!texture || pixelsPerUnit <= 0.0f) return;
  size = glm::vec2(texture->width(), texture->height()) / pixelsPerUnit;
}

void SpriteRenderer::CollectDraws(DrawList& list) const {
  // Fully transparent draws nothing in either blend mode.
  if (!visible || color.a <= 0.0f) return;
  if (texture && (texture->width() == 0 || texture->height() == 0)) return;
  const glm::mat4 world = object().localToWorldMatrix();
  const glm::vec2 lo = -pivot * size;
  const glm::vec2 hi = lo + size;
  glm::vec2 corners[4];
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(world * glm::vec4(local[i], 0.0f, 1.0f));
  glm::vec4 uv = uvRect;
  if (flipX) std::swap(uv.x, uv.z);
  if (flipY) std::swap(uv.y, uv.w);
  const DrawKey key{layer, order, texture.get(), blend, isStatic};
  // A band that reaches past the quad's sides would show the picture's clamped edge there.
  if (band.y > 0.0f && band.x < band.y && band.y * kBandReach <= 1.0f) {
    AddBand(list, key, world, lo, hi, uv);
    return;
  }
  list.AddQuad(key, corners, color, uv);
}

void SpriteRenderer::AddBand(DrawList& list, const DrawKey& key, const glm::mat4& world,
                             glm::vec2 lo, glm::vec2 hi, glm::vec4 uv) const {
  const glm::vec2 centre = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
  thread_local std::vector<DrawVertex> vertices;
  thread_local std::vector<int> indices;
  vertices.clear();
  indices.clear();
  for (int i = 0; i < kSides; ++i) {
    const float a = 6.28318531f * static_cast<float>(i) / kSides;
    const glm::vec2 dir(std::cos(a), std::sin(a));
    for (float r : {band.x, band.y * kBandReach}) {
      const glm::vec2 local = centre + dir * half * r;
      // The same mapping from the quad to the picture as its corners have (v0 at the top).
      const glm::vec2 t = (local - lo) / (hi - lo);
      vertices.push_back({glm::vec2(world * glm::vec4(local, 0.0f, 1.0f)),
                          color,
                          {uv.x + (uv.z - uv.x) * t.x, uv.w + (uv.y - uv.w) * t.y}});
    }
    const int at = 2 * i, next = 2 * ((i + 1) % kSides);
    for (int k : {at, at + 1, next + 1, at, next + 1, next}) indices.push_back(k);
  }
  list.AddTriangles(key, vertices, indices);
}

}  // namespace kel
