#pragma once
// Fades some pictures out while a panel is at the camera: the arena's four rings give way to the
// main menu, so the logo, the planet's name and the buttons stand on a clear sky; they come back
// as the menu slides off to the options or leaves for a round. The fade follows the panel's
// distance from its resting place, so a slide carries the rings in with it, and eases over a
// fraction of a second when the panel is switched off at once.
//
// Scene contract: on an object that stays active; `sprites` are the pictures to fade, each kept
// at its painted colour while the panel is away.
#include <glm/glm.hpp>

#include <vector>

#include "engine/Object.h"
#include "engine/SpriteRenderer.h"

namespace scene {

class FadeWhileShown : public kel::Script<FadeWhileShown> {
 public:
  kel::ObjectRef shown;
  std::vector<kel::Ref<kel::SpriteRenderer>> sprites;
  // The share of their light the pictures keep while the panel is at rest at the camera.
  float low = 0.0f;
  // How far (in world units) the panel travels from its rest before the pictures are whole again.
  float reach = 5.0f;
  // Seconds the fade takes when the panel comes or goes at once.
  float ease = 0.35f;

  void LateUpdate() override;
  // The share of light the pictures are shown with now (1: as painted).
  float level() const { return level_; }

 private:
  float Target() const;

  float level_ = -1.0f;  // below 0 until the first frame reads the painted colours
  std::vector<float> alphas_;
};

}  // namespace scene
