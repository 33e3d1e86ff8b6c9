#pragma once
// Makes a beam of the machine planet shimmer: its alpha runs a triangle wave between colorLow and
// colorHigh at 1 / speed per second. Each beam starts at a random point of its wave with its own
// random period, so several beams shimmer out of step. Looks only: the draws come from the
// scene's looks generator.
//
// Sits on the beam object, which carries the SpriteRenderer whose colour it drives.
#include <glm/glm.hpp>

#include "engine/Object.h"

class BorgishBeam : public kel::Script<BorgishBeam> {
 public:
  kel::ObjectRef borgish;  // the own object, set at start
  glm::vec4 color{1.0f};   // taken from the renderer at start
  bool goDown = true;
  bool goUp = false;
  float speed = 0.0f;  // seconds per unit of alpha, drawn at start
  float colorLow = 0.05f;
  float colorHigh = 0.25f;

  void Start() override;
  void Update() override;
};
