#pragma once
// A plain timer that removes its own object: effects and sounds made from templates clean up
// after themselves with it, so whoever creates them never has to.
#include "engine/Object.h"

class DestroyAfterTime : public kel::Script<DestroyAfterTime> {
 public:
  float timer = 0.0f;
  // Lifetime in seconds of scaled time: an effect waits out a pause with the game.
  float timer2 = 2.0f;

  void Update() override;
};
