#pragma once
// A trigger volume: a circle or a box in the object's x-y plane, scaled by the object's world
// scale. It reports contacts to the behaviours on its object.
#include <glm/glm.hpp>

#include "engine/Object.h"

namespace kel {

class TriggerVolume : public Copyable<TriggerVolume> {
 public:
  enum class Shape { Circle, Box };

  static TriggerVolume Circle(float radius, glm::vec2 offset = glm::vec2(0.0f));
  static TriggerVolume Box(glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));

  Shape shape = Shape::Circle;
  float radius = 0.5f;          // circle, in local units
  glm::vec2 size{1.0f, 1.0f};   // box, in local units
  glm::vec2 offset{0.0f, 0.0f};

  void Attach() override;
  void Detach() override;

  // Physics' own bookkeeping for this volume (the body while it is in the world).
  void* body = nullptr;
};

}  // namespace kel
