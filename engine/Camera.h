#pragma once
// The orthographic camera. It looks down the world's -z axis from its object's position, turned by
// the object's rotation about z. Screen points are pixels with the origin at the bottom left;
// viewport points run 0 … 1 over the screen. A world point made from a screen or viewport point
// lies at the camera's z plus the given z, and the other way round z becomes that difference.
#include <glm/glm.hpp>

#include "engine/Object.h"

namespace kel {

// The turn about z, in radians, that the flat x-y world sees of a rotation: the way the rotated x
// axis points in that plane (the y axis when x points straight along z). Trigger shapes and the
// camera follow it.
float TurnAboutZ(const glm::quat& rotation);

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
  // scene().screenSize(), at least one pixel each way, so a minimised window never divides by 0.
  glm::vec2 screenSize() const;
  // Half the view's width and height in world units.
  glm::vec2 halfExtents() const;

  // The camera as it stands now, for converting many points without walking the hierarchy for
  // each (the renderer); every conversion below goes through one.
  struct View {
    glm::vec2 centre{0.0f};
    float z = 0.0f;
    glm::vec2 right{1.0f, 0.0f};  // unit axes of the view in the world's x-y plane
    glm::vec2 up{0.0f, 1.0f};
    glm::vec2 half{1.0f};    // half width and height in world units
    glm::vec2 screen{1.0f};  // pixels

    glm::vec3 ViewportToWorld(glm::vec3 viewport) const;
    glm::vec3 WorldToViewport(glm::vec3 world) const;
    glm::vec3 ScreenToWorld(glm::vec3 screen) const;
    glm::vec3 WorldToScreen(glm::vec3 world) const;
  };
  View view() const;

  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
  glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
};

}  // namespace kel
