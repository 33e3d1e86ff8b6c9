#include "engine/TriggerVolume.h"

#include "engine/Physics.h"
#include "engine/Scene.h"

namespace kel {

TriggerVolume::TriggerVolume(const TriggerVolume& other)
    : Copyable<TriggerVolume>(other),
      shape(other.shape),
      radius(other.radius),
      size(other.size),
      offset(other.offset) {}

TriggerVolume& TriggerVolume::operator=(const TriggerVolume& other) {
  // The base assignment would take the other's owner too; only the settings move across.
  enabled = other.enabled;
  shape = other.shape;
  radius = other.radius;
  size = other.size;
  offset = other.offset;
  return *this;
}

TriggerVolume TriggerVolume::Circle(float radius, glm::vec2 offset) {
  TriggerVolume v;
  v.shape = Shape::Circle;
  v.radius = radius;
  v.offset = offset;
  return v;
}

TriggerVolume TriggerVolume::Box(glm::vec2 size, glm::vec2 offset) {
  TriggerVolume v;
  v.shape = Shape::Box;
  v.size = size;
  v.offset = offset;
  return v;
}

void TriggerVolume::Attach() {
  scene().physics().Register(*this);
}

void TriggerVolume::Detach() {
  scene().physics().Unregister(*this);
}

}  // namespace kel
