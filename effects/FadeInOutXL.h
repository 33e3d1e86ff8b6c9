#pragma once
// The overlay of the first five launches (the splash): while it shows it holds back touch
// input; it stays opaque for 2 s, fades at 1 / speed per second down to colorLow and removes
// itself once it is nearly clear and 3.25 s have passed. From the sixth launch on it removes
// itself in its first frame. colorLow must lie below 0.01 for the overlay ever to go; the
// scene sets it so.
//
// Sits on the overlay object, with a sprite or a text.
#include <glm/glm.hpp>

#include "engine/Object.h"

class FadeInOutXL : public kel::Script<FadeInOutXL> {
 public:
  kel::ObjectRef border;  // the own object, set at start
  glm::vec4 color{1.0f};
  bool goDown = true;
  float speed = 1.0f;
  float colorLow = 0.5f;
  float timer = 0.0f;

  void Start() override;
  void Update() override;

 private:
  void Remove();
};
