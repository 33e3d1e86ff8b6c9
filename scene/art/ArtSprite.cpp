#include "scene/art/ArtSprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Scene.h"

namespace scene {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A fixed, well-spread starting point per object, so copies do not move in step.
float PhaseOf(const kel::Object& object) {
  uint32_t h = object.id().index * 0x9E3779B9u + object.id().generation * 0x85EBCA6Bu;
  h ^= h >> 15;
  return static_cast<float>(h % 10000u) / 10000.0f;
}

}  // namespace

const kel::TexturePtr& ArtSprite::LevelFor(float pixels) const {
  // A picture set from outside (a planet skin) wins over levels painted for another one.
  if (levels.empty() || (texture && texture != levels.front())) return texture;
  size_t pick = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] && static_cast<float>(levels[i]->width()) >= pixels) pick = i;
  }
  return levels[pick];
}

void ArtSprite::CollectDraws(kel::DrawList& list) const {
  if (!visible || color.a <= 0.0f) return;
  const glm::mat4 world = object().localToWorldMatrix();
  const glm::vec2 axisX(world[0]);
  const glm::vec2 axisY(world[1]);
  // A sprite that shows part of its picture needs the whole picture at that many more texels.
  const float shown = std::max(std::abs(uvRect.z - uvRect.x), 1e-3f);
  const float across = glm::length(axisX) * size.x * list.pixelsPerUnit() / shown;
  const kel::TexturePtr& picture = LevelFor(across);
  if (picture && (picture->width() == 0 || picture->height() == 0)) return;

  const double clock = object().scene().time().time();
  const float phase = ownPhase ? PhaseOf(object()) : 0.0f;
  float grow = 1.0f;
  if (pulseAmount != 0.0f && pulseRate != 0.0f) {
    grow += pulseAmount *
            std::sin(kTwoPi * (static_cast<float>(std::fmod(clock * pulseRate, 1.0)) + phase));
  }
  float turn = 0.0f;
  if (spin != 0.0f) {
    turn = glm::radians(static_cast<float>(std::fmod(clock * static_cast<double>(spin), 360.0)) +
                        phase * 360.0f);
  }
  const float c = std::cos(turn), s = std::sin(turn);

  const glm::vec2 lo = -pivot * size * grow;
  const glm::vec2 hi = lo + size * grow;
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const glm::vec2 origin(world[3]);
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i) {
    glm::vec2 p(c * local[i].x - s * local[i].y, s * local[i].x + c * local[i].y);
    corners[i] = origin + axisX * p.x + axisY * p.y;
  }
  glm::vec4 uv = uvRect;
  if (flipX) std::swap(uv.x, uv.z);
  if (flipY) std::swap(uv.y, uv.w);
  if (picture) list.Keep(picture);
  list.AddQuad(kel::DrawKey{layer, order, picture.get(), blend}, corners, color, uv);
}

}  // namespace scene
