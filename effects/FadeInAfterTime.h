#pragma once
// Keeps the own colour clear for `howLong` seconds, then fades it in, a change of 1 taking
// `speed` seconds, and stops in the first frame its alpha passes `max`. The object stays, at the
// colour applied in that frame (one step short of the last). On game time: a pause holds it.
//
// Sits on an object with a sprite or a text.
#include <glm/glm.hpp>

#include "engine/Object.h"

class FadeInAfterTime : public kel::Script<FadeInAfterTime> {
 public:
  kel::ObjectRef border;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = false;  // the fade has begun (named as the fade-out's flag)
  float timer = 0.0f;
  float howLong = 0.0f;
  float speed = 1.0f;
  bool done = false;
  float max = 1.0f;

  void Start() override;
  void Update() override;
};
