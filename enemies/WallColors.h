#pragma once
// Keeps the arena's walls drifting through colours: every changeTimer2 seconds a new target
// colour is drawn from the palette, and every frame each wall's sprite colour goes 15 % of the
// way to it. The target is shared: with several of these in the scene the walls all follow
// whichever target was drawn last. The colours are looks only, so they come from the looks
// generator.
#include <glm/glm.hpp>

#include <vector>

#include "engine/Object.h"

class WallColors : public kel::Script<WallColors> {
 public:
  // The target every wall blends towards, alpha included.
  static inline glm::vec4 currentColor{0.0f};
  static void ResetStatics();

  // The palette, RGBA 0 … 1.
  std::vector<glm::vec4> colors;
  // The walls; each has a sprite.
  std::vector<kel::ObjectRef> walls;
  // Seconds since the last change of target.
  float changeTimer = 0.0f;
  // Seconds between changes of target (scaled time: the target holds still in a pause).
  float changeTimer2 = 0.15f;

  void Start() override;
  void Update() override;

 private:
  void PickColor();
};
