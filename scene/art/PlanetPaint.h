#pragma once
// What the planet painters share (PlanetGlobes.cpp, PlanetModels.cpp): the arena's light, so the
// shop's planets fly as they are shown, and the record of which levels a largest level belongs to.
#include <glm/glm.hpp>

#include <vector>

#include "engine/Texture.h"

namespace scene::planets::detail {

using Levels = std::vector<kel::TexturePtr>;

// The arena's light: from below (where the black hole is), a little to the side and towards the
// viewer; the same numbers as the arena's planet painter (PlanetPainter.cpp).
inline const glm::vec3 kLight = glm::normalize(glm::vec3(0.28f, -0.85f, 0.5f));
inline const glm::vec2 kLightFlat = glm::normalize(glm::vec2(kLight));
inline const glm::vec3 kSun(1.0f, 0.9f, 0.78f);
inline const glm::vec3 kAmbient(0.035f, 0.045f, 0.08f);

// Keeps a planet picture's levels, so LevelsOf finds them from the largest.
const Levels& Register(Levels levels);

}  // namespace scene::planets::detail
