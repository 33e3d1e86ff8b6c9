#pragma once
// Turns its object about its own z axis at a steady rate: decorations that keep spinning.
#include "engine/Object.h"

class SimpleRotate : public kel::Script<SimpleRotate> {
 public:
  // Degrees per 1/60 s, counter-clockwise; negative turns clockwise.
  float speed = 0.0f;

  void Update() override;
};
