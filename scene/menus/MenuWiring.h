#pragma once
// Joins the menus to the arena: the screen state machine and the pointer input (through
// scene::WireMenus), and what only the two together can fill in: the tutorial's planets and black
// hole, the looks and flight effects of the round's planet, planet 16's extra black holes in the
// arena, and the round screen the menus switch.
//
// The round's planet ("PlayerMain") gets the shop's planet parts under its body (skin, extra
// models, flight effects), so the planet bought in the shop is the one that flies. Its own
// first-planet globe is switched off, as SetPlanetSkin paints the globe from then on.
//
// The tutorial's replacement planet must orbit the tutorial's centre although Instruct copies it
// at the origin: its template ("InstructPlayer2") is a marker that copies the round's planet at
// the centre as it starts, and removes itself.
#include <glm/glm.hpp>

#include "engine/Object.h"

namespace kel {
class Scene;
}

namespace scene {

struct Arena;
struct Menus;

// Where the tutorial's practice planet orbits, and its black hole stands.
inline constexpr glm::vec3 kTutorialCentre{0.0f, 0.8f, 0.0f};

void WireMenus(kel::Scene& scene, const Arena& arena, const Menus& menus);

// Copies `original` at `at` when it starts, then removes its own object.
class SpawnAt : public kel::Script<SpawnAt> {
 public:
  kel::ObjectRef original;  // template
  glm::vec3 at{0.0f};
  void Start() override;
};

}  // namespace scene
