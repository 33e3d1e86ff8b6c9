#pragma once
// The pulse of a menu highlight: the alpha of its sprite swings down to colorLow and up to
// colorHigh and back, one alpha in `speed` seconds, on scaled time (it holds still in a pause).
// It starts faint (alpha 0.1) and restarts from there when the menus move the highlight
// (GUIManager::resetFlash, which the first flasher to run afterwards clears).
//
// Scene contract: on the highlight object itself, which has the SpriteRenderer to pulse.
#include <glm/glm.hpp>

#include "engine/Object.h"

class SelectedFlashing : public kel::Script<SelectedFlashing> {
 public:
  kel::ObjectRef border;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = true;
  bool goUp = false;
  float speed = 1.0f;  // seconds for a change of the alpha by 1
  float colorLow = 0.5f;
  float colorHigh = 1.0f;

  void Start() override;
  void Update() override;

 private:
  void Apply();
  // One step of the swing; the colour applied first is the previous frame's.
  void Pulse(float dt);
};
