#include "enemies/SpecialsEnable.h"

#include <array>
#include <utility>

#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"
#include "progress/SelectMenu.h"

kel::ObjectRef* SpecialsEnable::ModelOf(int planet) {
  static constexpr std::array<std::pair<int, kel::ObjectRef SpecialsEnable::*>, 12> models{{
      {7, &SpecialsEnable::planet07},
      {8, &SpecialsEnable::planet08},
      {10, &SpecialsEnable::planet10},
      {11, &SpecialsEnable::planet11},
      {13, &SpecialsEnable::planet13},
      {14, &SpecialsEnable::planet14},
      {16, &SpecialsEnable::planet16},
      {17, &SpecialsEnable::planet17},
      {18, &SpecialsEnable::planet18},
      {19, &SpecialsEnable::planet19},
      {20, &SpecialsEnable::planet20},
      {21, &SpecialsEnable::planet21},
  }};
  for (const auto& [number, field] : models) {
    if (number == planet) return &(this->*field);
  }
  return nullptr;
}

void SpecialsEnable::Start() {
  Apply();
}

void SpecialsEnable::Update() {
  if (SelectMenu::refreshSpecial) {
    Apply();
    SelectMenu::refreshSpecial = false;
  }
}

void SpecialsEnable::Apply() {
  for (const PlanetInfo& info : PlanetCatalog::All()) {
    if (kel::ObjectRef* model = ModelOf(info.number); model && *model) (*model)->SetActive(false);
  }
  const PlanetInfo& chosen = PlanetCatalog::Get(SaveManager::currentPlanet);
  if (!chosen.extraModel) return;
  if (kel::ObjectRef* model = ModelOf(chosen.number); model && *model) {
    (*model)->SetActive(true);
  }
}
