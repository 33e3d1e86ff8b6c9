#pragma once
// The small black hole an unstable core leaves where it collapsed. It stands still; a planet that
// touches it is pulled in (the planet's own code does that, recognising the tag). After three
// seconds at full size it shrinks away, unless the planet has been hit this round, and it is
// cleared once the round is over and no planet is still on its way into it.
//
// The template it expects: a root with tag "Enemy02Blackhole", a TriggerVolume and this behaviour
// (the planet is pulled to this object's position, and it is this object's local scale that
// shrinks, volume and pictures with it); particle01 and particle02 are particle effects in the
// template (usually on children), stopped when the shrinking begins; enemyExplodeParticle is a
// separate effect template that removes itself. The shrinking goes from the template's scale s
// down to 0.01 at 0.03 per second: (s − 0.01) / 0.03 seconds.
#include "engine/Object.h"
#include "engine/ParticleEffect.h"

class Enemy02BlackHole : public kel::Script<Enemy02BlackHole> {
 public:
  float timer1 = 0.0f;  // seconds since the hole was made (scaled time: a pause holds it)
  float timer2 = 3.0f;  // seconds at full size
  kel::ObjectRef enemyExplodeParticle;  // template
  kel::Ref<kel::ParticleEffect> particle01;
  kel::Ref<kel::ParticleEffect> particle02;

  void Update() override;

 private:
  void Shrink();
  // The burst where the hole is and the removal; the sound only when it shrank away, not when the
  // end of the round clears it.
  void GoAway(bool withSound, const char* how);
};
