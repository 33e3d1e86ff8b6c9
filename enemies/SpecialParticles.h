#pragma once
// Switches on the chosen planet's effect: its own effect object, or for planet 1 the normal trail,
// with the normal particle effect playing where the planet has it. It acts once, when its object
// starts, so it belongs on the round's planet, which is copied afresh for every round and then
// follows the planet chosen before it.
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/Trail.h"

class SpecialParticles : public kel::Script<SpecialParticles> {
 public:
  kel::Ref<kel::Trail> normalTrail;
  kel::Ref<kel::ParticleEffect> normalParticle;
  // One effect object per planet from 2 on.
  kel::ObjectRef planet02, planet03, planet04, planet05, planet06, planet07, planet08, planet09,
      planet10, planet11, planet12, planet13, planet14, planet15, planet16, planet17, planet18,
      planet19, planet20, planet21;

  void Start() override;

  // The effect field of planet N, or null for planet 1 and numbers outside 2 … 21.
  kel::ObjectRef* EffectOf(int planet);
};
