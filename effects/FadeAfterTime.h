#pragma once
// Waits `howLong` seconds, then fades the own colour out, a change of 1 taking `speed` seconds,
// and removes its object once it is clear. On game time: a pause holds it.
//
// Sits on an object with a sprite or a text.
#include <glm/glm.hpp>

#include "engine/Object.h"

class FadeAfterTime : public kel::Script<FadeAfterTime> {
 public:
  kel::ObjectRef border;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = false;
  float timer = 0.0f;
  float howLong = 0.0f;
  float speed = 1.0f;
  bool done = false;

  void Start() override;
  void Update() override;
};
