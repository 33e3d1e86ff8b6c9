#pragma once
// What the fades, pulses and blinks share: the colour they drive (a sprite's, else a text's) and
// the pulse's one step.
#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"

namespace materialcolor {

// The object's material colour, or null when it has neither a sprite nor a text.
inline glm::vec4* Of(kel::Object* object) {
  if (!object) return nullptr;
  if (auto* sprite = object->Get<kel::SpriteRenderer>()) return &sprite->color;
  if (auto* text = object->Get<kel::TextRenderer>()) return &text->color;
  return nullptr;
}

inline glm::vec4 Read(kel::Object* object, glm::vec4 fallback = glm::vec4(1.0f)) {
  const glm::vec4* color = Of(object);
  return color ? *color : fallback;
}

inline void Apply(kel::Object* object, glm::vec4 color) {
  if (glm::vec4* own = Of(object)) *own = color;
}

// How far the alpha moves in `dt` seconds when a change by 1 takes `speed` seconds; a speed of
// 0 or less (a scene error) holds the alpha rather than divide by it.
inline float Step(float dt, float speed) {
  return speed > 0.0f ? dt / speed : 0.0f;
}

// One step of the pulse: the alpha runs down to `low` and up to `high` and back, overshooting
// each limit by at most one step.
inline void Pulse(glm::vec4& color, bool& goDown, bool& goUp, float low, float high, float step) {
  if (color.a <= low) {
    goDown = false;
    goUp = true;
  }
  if (color.a >= high) {
    goDown = true;
    goUp = false;
    color.a -= step;
  } else if (goDown) {
    color.a -= step;
  }
  if (goUp) color.a += step;
}

}  // namespace materialcolor
