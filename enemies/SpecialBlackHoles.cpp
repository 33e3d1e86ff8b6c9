#include "enemies/SpecialBlackHoles.h"

#include "engine/Blackboard.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"

namespace {
const kel::Blackboard board{"SpecialBlackHoles",
                            {{"RefreshBlackHoles", SpecialBlackHoles::RefreshBlackHoles}}};
}  // namespace

void SpecialBlackHoles::ResetStatics() {
  board.Reset();
}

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
