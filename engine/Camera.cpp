#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace kel {

float TurnAboutZ(const glm::quat& rotation) {
  glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  if (x.x * x.x + x.y * x.y > 1e-12f) return std::atan2(x.y, x.x);
  glm::vec3 y = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  return std::atan2(-y.x, y.y);
}

glm::vec2 Camera::screenSize() const {
  glm::ivec2 s = scene().screenSize();
  return glm::vec2(static_cast<float>(std::max(s.x, 1)), static_cast<float>(std::max(s.y, 1)));
}

float Camera::aspect() const {
  glm::vec2 s = screenSize();
  return s.x / s.y;
}

float Camera::halfHeight() const {
  if (fitRadius <= 0.0f) return orthographicSize;
  // The circle must fit the shorter side: in portrait that is the width, half of which is
  // half height × aspect.
  float a = aspect();
  return a < 1.0f ? fitRadius / a : fitRadius;
}

glm::vec2 Camera::halfExtents() const {
  float h = halfHeight();
  return glm::vec2(h * aspect(), h);
}

Camera::View Camera::view() const {
  View v;
  glm::vec3 at = object().position();
  v.centre = glm::vec2(at);
  v.z = at.z;
  float turn = TurnAboutZ(object().rotation());
  v.right = glm::vec2(std::cos(turn), std::sin(turn));
  v.up = glm::vec2(-v.right.y, v.right.x);
  v.half = halfExtents();
  v.screen = screenSize();
  return v;
}

glm::vec3 Camera::View::ViewportToWorld(glm::vec3 viewport) const {
  glm::vec2 local = (glm::vec2(viewport) * 2.0f - 1.0f) * half;
  glm::vec2 world = centre + right * local.x + up * local.y;
  return glm::vec3(world, z + viewport.z);
}

glm::vec3 Camera::View::WorldToViewport(glm::vec3 world) const {
  glm::vec2 d = glm::vec2(world) - centre;
  glm::vec2 local(glm::dot(d, right), glm::dot(d, up));
  glm::vec2 viewport = local / half * 0.5f + 0.5f;
  return glm::vec3(viewport, world.z - z);
}

glm::vec3 Camera::View::ScreenToWorld(glm::vec3 s) const {
  return ViewportToWorld(glm::vec3(glm::vec2(s) / screen, s.z));
}

glm::vec3 Camera::View::WorldToScreen(glm::vec3 world) const {
  glm::vec3 v = WorldToViewport(world);
  return glm::vec3(glm::vec2(v) * screen, v.z);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  return view().ScreenToWorld(screen);
}
glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  return view().WorldToScreen(world);
}
glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  return view().ViewportToWorld(viewport);
}
glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  return view().WorldToViewport(world);
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 screen) const {
  return glm::vec3(glm::vec2(screen) / screenSize(), screen.z);
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 viewport) const {
  return glm::vec3(glm::vec2(viewport) * screenSize(), viewport.z);
}

}  // namespace kel
