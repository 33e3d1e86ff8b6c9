#pragma once
// Runs its object's particle effect on real time, so it keeps moving while the game is paused
// with a time scale of 0 (the pause screen's own sparkle). From its first frame the effect's
// clock belongs to this behaviour alone.
#include "engine/Object.h"
#include "engine/ParticleEffect.h"

class ParticleIgnoreTime : public kel::Script<ParticleIgnoreTime> {
 public:
  // Real time since start-up, in seconds, at the previous step.
  double lastTime = 0.0;
  // The object's own effect, taken when the object is made; its child effects move with it.
  kel::Ref<kel::ParticleEffect> particle;

  void Awake() override;
  void Start() override;
  void Update() override;
};
