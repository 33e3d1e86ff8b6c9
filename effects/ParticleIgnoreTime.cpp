#include "effects/ParticleIgnoreTime.h"

#include "engine/Scene.h"

void ParticleIgnoreTime::Awake() {
  particle = object().Get<kel::ParticleEffect>();
}

void ParticleIgnoreTime::Start() {
  lastTime = scene().time().realtimeSinceStartup();
}

void ParticleIgnoreTime::Update() {
  const double now = scene().time().realtimeSinceStartup();
  // Simulating holds the effect off the frame clock, so it moves by exactly the real time that
  // passed, however slow the frames and whatever the time scale.
  if (particle) particle->Simulate(static_cast<float>(now - lastTime), true, false);
  lastTime = now;
}
