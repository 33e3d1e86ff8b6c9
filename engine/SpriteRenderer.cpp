#include "engine/SpriteRenderer.h"

#include <utility>

namespace kel {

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
  list.AddQuad(DrawKey{layer, order, texture.get(), blend}, corners, color, uv);
}

}  // namespace kel
