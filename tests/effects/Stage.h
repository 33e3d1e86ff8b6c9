#pragma once
// A bare scene on a fixed frame time for the presentation behaviours, with the round's blackboard
// back at its defaults.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/Scene.h"
#include "engine/StateRegistry.h"

namespace effects_test {

struct Stage {
  kel::Scene scene;
  float dt;

  explicit Stage(float frameTime = 1.0f / 60.0f) : dt(frameTime) {
    kel::StateRegistry::ResetAll();
    scene.time().ForceFrameTime(dt);
  }
  ~Stage() { kel::StateRegistry::ResetAll(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(dt);
  }
  // Whole frames for `seconds` at this frame time.
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / dt))); }
};

// The angle in degrees between two rotations (0 when they turn the same way).
inline float DegreesBetween(const glm::quat& a, const glm::quat& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

inline glm::quat AboutZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// The frame rates every rate-based behaviour must agree at.
inline constexpr float kFrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

}  // namespace effects_test
