#pragma once
// Tumbles its object about its own x, y and z axes, each at its own rate. Turns about x and y are
// drawn flat, so a sprite seems to flip and squash while a z turn spins it.
#include "engine/Object.h"

class RotateXYZ : public kel::Script<RotateXYZ> {
 public:
  // Degrees per 1/60 s about each of the object's own axes.
  float xSpeed = 0.0f;
  float ySpeed = 0.0f;
  float zSpeed = 0.0f;

  void Update() override;
};
