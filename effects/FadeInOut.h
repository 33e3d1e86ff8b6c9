#pragma once
// A slow pulse: the alpha of the own colour swings between colorLow and colorHigh, a change of 1
// taking `speed` seconds. On game time, so it holds still while the game is paused.
//
// Sits on an object with a sprite or a text.
#include <glm/glm.hpp>

#include "engine/Object.h"

class FadeInOut : public kel::Script<FadeInOut> {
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
