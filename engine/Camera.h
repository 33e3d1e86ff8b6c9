#pragma once
// The orthographic camera. It looks down the world's -z axis from its object's position, turned by
// the object's rotation about z. Screen points are pixels with the origin at the bottom left;
// viewport points run 0 … 1 over the screen; z is the depth in front of the camera.
#include <glm/glm.hpp>

#include "engine/Object.h"

namespace kel {

class Camera : public Copyable<Camera> {
 public:
  // Half the view's height in world units.
  float orthographicSize = 5.0f;
  // When above 0, the camera sizes itself so that a circle of this radius about its centre fits
  // the shorter side of any screen, portrait or landscape.
  float fitRadius = 0.0f;
  glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

  float aspect() const;
  // The half height actually used this frame (orthographicSize or the fitted one).
  float halfHeight() const;
  glm::vec2 screenSize() const;

  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
  glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
};

}  // namespace kel
