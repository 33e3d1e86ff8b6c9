#include "enemies/SpecialBlackHoles.h"

#include "engine/StateRegistry.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"

bool SpecialBlackHoles::RefreshBlackHoles = false;

void SpecialBlackHoles::ResetStatics() {
  RefreshBlackHoles = false;
}

namespace {
const kel::StateRegistry::Registrar registered{
    "SpecialBlackHoles",
    [] {
      return nlohmann::json{{"RefreshBlackHoles", SpecialBlackHoles::RefreshBlackHoles}};
    },
    SpecialBlackHoles::ResetStatics};
}  // namespace

void SpecialBlackHoles::Start() {
  RefreshBlackHoles = true;
}

void SpecialBlackHoles::Update() {
  if (!RefreshBlackHoles) return;
  if (planet16) {
    planet16->SetActive(false);
    if (PlanetCatalog::Get(SaveManager::currentPlanet).specialBlackHole) planet16->SetActive(true);
  }
  RefreshBlackHoles = false;
}
