#include "enemies/SpecialParticles.h"

#include <array>

#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"

kel::ObjectRef* SpecialParticles::EffectOf(int planet) {
  static constexpr std::array<kel::ObjectRef SpecialParticles::*, 20> effects{
      &SpecialParticles::planet02, &SpecialParticles::planet03, &SpecialParticles::planet04,
      &SpecialParticles::planet05, &SpecialParticles::planet06, &SpecialParticles::planet07,
      &SpecialParticles::planet08, &SpecialParticles::planet09, &SpecialParticles::planet10,
      &SpecialParticles::planet11, &SpecialParticles::planet12, &SpecialParticles::planet13,
      &SpecialParticles::planet14, &SpecialParticles::planet15, &SpecialParticles::planet16,
      &SpecialParticles::planet17, &SpecialParticles::planet18, &SpecialParticles::planet19,
      &SpecialParticles::planet20, &SpecialParticles::planet21};
  return planet >= 2 && planet <= 21 ? &(this->*effects[planet - 2]) : nullptr;
}

void SpecialParticles::Start() {
  if (normalTrail) normalTrail->enabled = false;
  if (normalParticle) normalParticle->Stop();
  for (int p = 2; p <= PlanetCatalog::kCount; ++p) {
    if (kel::ObjectRef* effect = EffectOf(p); effect && *effect) (*effect)->SetActive(false);
  }

  const PlanetInfo& chosen = PlanetCatalog::Get(SaveManager::currentPlanet);
  if (chosen.ownEffect) {
    if (kel::ObjectRef* effect = EffectOf(chosen.number); effect && *effect) {
      (*effect)->SetActive(true);
    }
  } else if (normalTrail) {
    normalTrail->enabled = true;
  }
  if (chosen.normalParticle && normalParticle) normalParticle->Play();
}
