#include "engine/MathUtil.h"

#include <cfloat>
#include <cmath>

namespace kel {

namespace {
// The step is a float, so "the target is the step away" is only known to a float's precision:
// a target a few roundings beyond the step still counts as reached. Distances are taken in
// double so that rounding the squared distance cannot push a reachable target out of reach.
bool WithinStep(double distance, float maxStep) {
  return distance <= static_cast<double>(maxStep) * (1.0 + 4.0 * FLT_EPSILON);
}
}  // namespace

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxStep) {
  glm::dvec3 delta = glm::dvec3(target) - glm::dvec3(current);
  double distance = std::sqrt(glm::dot(delta, delta));
  if (distance == 0.0 || WithinStep(distance, maxStep)) return target;
  return glm::vec3(glm::dvec3(current) + delta / distance * static_cast<double>(maxStep));
}

float MoveTowards(float current, float target, float maxStep) {
  double distance = std::fabs(static_cast<double>(target) - current);
  if (distance == 0.0 || WithinStep(distance, maxStep)) return target;
  return static_cast<float>(current + (target > current ? maxStep : -maxStep));
}

bool PositionsEqual(glm::vec3 a, glm::vec3 b) {
  glm::dvec3 d = glm::dvec3(a) - glm::dvec3(b);
  return glm::dot(d, d) < 1e-10;
}

}  // namespace kel
