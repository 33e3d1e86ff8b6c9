#pragma once
// The highlight pulse of the panels that show while the game is paused: like the menus' flashing
// highlight, but on real time, so it keeps pulsing at a time scale of 0. It restarts from a faint
// 0.1 whenever the menus ask (GUIManager::resetFlash, taken by whichever highlight runs first).
//
// Sits on a highlight object with a sprite or a text.
#include <glm/glm.hpp>

#include "engine/Object.h"

class SelectedFlashingSpecial : public kel::Script<SelectedFlashingSpecial> {
 public:
  kel::ObjectRef border;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = true;
  bool goUp = false;
  float speed = 1.0f;
  float colorLow = 0.5f;
  float colorHigh = 1.0f;

  void Start() override;
  void Update() override;
};
