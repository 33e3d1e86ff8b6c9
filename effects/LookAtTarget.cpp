#include "effects/LookAtTarget.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/Scene.h"

namespace {

// The rotation that points +z along `direction` (not zero) with +y as near the world's up as it
// can be. Straight up or down leaves no sideways axis, so the shortest turn is taken there.
glm::quat LookRotation(glm::vec3 direction) {
  const glm::vec3 forward = glm::normalize(direction);
  const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
  const glm::vec3 side = glm::cross(worldUp, forward);
  if (glm::dot(side, side) < 1e-12f) return glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), forward);
  const glm::vec3 right = glm::normalize(side);
  const glm::vec3 up = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, up, forward));
}

}  // namespace

void LookAtTarget::Start() {
  thisThing = &object();
  lookAtThis = scene().FindWithTag("LookAtThis");
}

void LookAtTarget::Update() {
  if (!thisThing || !lookAtThis) return;
  const glm::vec3 direction = lookAtThis->position() - thisThing->position();
  // On top of its target there is nothing to aim at: the object keeps the way it faces.
  if (glm::dot(direction, direction) < 1e-10f) return;
  thisThing->SetRotation(LookRotation(direction));
}
