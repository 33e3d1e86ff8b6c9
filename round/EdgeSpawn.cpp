#include "round/EdgeSpawn.h"

#include "engine/Camera.h"
#include "engine/Random.h"

EdgeThrow ThrowEdge(kel::Random& random) {
  EdgeThrow edge;
  do {
    edge.edgeRoll = random.Range(0, 100);
    edge.along = random.Range(-4.0f, 4.0f);
  } while (edge.along == 0.0f);
  return edge;
}

glm::vec3 EdgePoint(const kel::Camera& camera, EdgeThrow edge, float beyond) {
  // The depth only puts the converted point in front of the camera; x and y do not depend on it.
  constexpr float kDepth = 35.0f;
  constexpr float kPlayPlaneZ = 0.0f;
  const float r = edge.along;
  if (edge.edgeRoll < 25) {
    return {camera.ViewportToWorldPoint({-beyond, 0.0f, kDepth}).x, r, kPlayPlaneZ};
  }
  if (edge.edgeRoll < 50) {
    return {camera.ViewportToWorldPoint({1.0f + beyond, 0.0f, kDepth}).x, r, kPlayPlaneZ};
  }
  if (edge.edgeRoll < 75) {
    return {r, camera.ViewportToWorldPoint({0.0f, 1.0f + beyond, kDepth}).y, kPlayPlaneZ};
  }
  return {r, camera.ViewportToWorldPoint({0.0f, -beyond, kDepth}).y, kPlayPlaneZ};
}
