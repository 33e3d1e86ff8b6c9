#include "engine/MathUtil.h"

#include <cmath>

namespace kel {

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxStep) {
  glm::vec3 delta = target - current;
  float distanceSquared = glm::dot(delta, delta);
  if (distanceSquared == 0.0f || (maxStep >= 0.0f && distanceSquared <= maxStep * maxStep)) {
    return target;
  }
  float distance = std::sqrt(distanceSquared);
  return current + delta / distance * maxStep;
}

float MoveTowards(float current, float target, float maxStep) {
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

bool PositionsEqual(glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

}  // namespace kel
