#include "enemies/SetPlanetSkin.h"

#include <string>

#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "progress/PlanetCatalog.h"
#include "progress/SaveManager.h"

void SetPlanetSkin::Start() {
  planet = &object();
  Apply();
}

void SetPlanetSkin::Update() {
  Apply();
}

void SetPlanetSkin::Apply() {
  kel::SpriteRenderer* globe = object().Get<kel::SpriteRenderer>();
  if (!globe) return;
  const PlanetInfo& info = PlanetCatalog::Get(SaveManager::currentPlanet);
  if (!info.globe) {
    globe->enabled = false;
    return;
  }
  globe->enabled = true;
  kel::SpriteRenderer* shown = planet ? planet->Get<kel::SpriteRenderer>() : globe;
  if (!shown) return;
  if (static_cast<size_t>(info.number) >= planetSkin.size()) {
    // A short list is a fault of the scene: the globe keeps the picture it has.
    if (!warnedShort_) {
      warnedShort_ = true;
      kel::LogWarning("SetPlanetSkin has " + std::to_string(planetSkin.size()) +
                      " skins, none for planet " + std::to_string(info.number));
    }
    return;
  }
  if (shown->texture != planetSkin[info.number]) shown->texture = planetSkin[info.number];
}
