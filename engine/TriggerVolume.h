#pragma once
// A trigger volume: a circle or a box in the object's x-y plane, scaled by the object's world
// scale. It reports contacts to the behaviours on its object.
//
// A volume is in physics while its object is active in the hierarchy and not destroyed, the
// volume is enabled and its transform is finite; leaving physics ends every contact it had, and
// coming back begins them again. Volumes on one object never touch each other; each volume of an
// object reports its own contacts with other objects (two volumes touching one other object give
// two begins).
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/Object.h"

namespace kel {

class TriggerVolume : public Copyable<TriggerVolume> {
 public:
  enum class Shape { Circle, Box };

  TriggerVolume() = default;
  // A copy (of a template, or of a live object) is a volume of its own: it starts outside
  // physics and joins when its object enters the scene.
  TriggerVolume(const TriggerVolume& other);
  // Takes the other's shape and enabled state; stays the same volume in physics.
  TriggerVolume& operator=(const TriggerVolume& other);

  static TriggerVolume Circle(float radius, glm::vec2 offset = glm::vec2(0.0f));
  static TriggerVolume Box(glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));

  Shape shape = Shape::Circle;
  // The shape may change at any time; the next physics step uses the new one. A change of
  // kind (circle to box) ends and begins again the contacts that went on touching.
  float radius = 0.5f;         // circle, in local units; a circle scales by the larger of x, y
  glm::vec2 size{1.0f, 1.0f};  // box, in local units
  glm::vec2 offset{0.0f, 0.0f};

  void Attach() override;
  void Detach() override;

  // Physics' own bookkeeping for this volume (the body while it is in the world).
  void* body = nullptr;

 private:
  friend class Physics;
  // The volume's place in physics' list of registered volumes; -1 while not registered.
  int32_t registeredAt_ = -1;
};

}  // namespace kel
