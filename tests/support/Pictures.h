#pragma once
// Pictures of a scene as a player sees it, written where a person can look at them
// (KELVANE_PICTURE_DIR, or /tmp), and readers of the colours at places in the world.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace support {

// Where a picture called `name` is written.
std::string PicturePath(const std::string& name);

// How a picture is read.
struct Reading {
  // Off the picture: its nearest edge pixel when set, black otherwise.
  bool clampToEdge = false;
  // How finely, in world units, the searches look round a place.
  float step = 0.005f;
};

struct Picture {
  std::shared_ptr<kel::Texture> pixels;
  const kel::Camera* camera = nullptr;
  Reading reading;

  glm::vec3 At(glm::vec2 world) const;
  // The brightest pixel within `radius` world units of a point.
  glm::vec3 BrightestNear(glm::vec2 world, float radius) const;
  // The mean colour of the lit, coloured pixels (not the dark sky, not the white highlights)
  // within `radius` world units: the colour a player reads off a body.
  glm::vec3 BodyColour(glm::vec2 world, float radius) const;
};

// The scene through `camera` at its screen size, written as `file`; a failure to render or to
// write fails the test. An empty picture when there is no renderer.
Picture Take(const kel::Scene& scene, const kel::Camera& camera, const std::string& file,
             Reading reading = {});

}  // namespace support
