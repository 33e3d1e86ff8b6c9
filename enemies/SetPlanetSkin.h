#pragma once
// Paints the planet's globe with the chosen planet's skin, or hides it for the planets whose
// extra model is the whole planet (11, 16 to 21). It looks every frame, so the globe follows
// every change of SaveManager::currentPlanet at once.
//
// Sits on the globe object itself, which carries the SpriteRenderer it paints; planetSkin holds
// one picture per planet number (entry 0 unused).
#include <vector>

#include "engine/Object.h"
#include "engine/Texture.h"

class SetPlanetSkin : public kel::Script<SetPlanetSkin> {
 public:
  kel::ObjectRef planet;  // the own object, set at start
  std::vector<kel::TexturePtr> planetSkin;

  void Start() override;
  void Update() override;

 private:
  void Apply();
  bool warnedShort_ = false;  // the short skin list has been reported
};
