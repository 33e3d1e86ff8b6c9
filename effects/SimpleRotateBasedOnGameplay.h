#pragma once
// Turns its object about its own z axis with the planet's spin: it runs the other way as soon as
// the planet's spin is reversed.
#include "engine/Object.h"

class SimpleRotateBasedOnGameplay : public kel::Script<SimpleRotateBasedOnGameplay> {
 public:
  // Degrees per 1/60 s while the planet spins left; the same rate backwards otherwise.
  float speed = 0.0f;

  void Update() override;
};
