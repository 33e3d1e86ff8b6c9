#pragma once
// Switches on the extra model of the chosen planet (rings, a corona, a cube, a station, ...) and
// off every other, at start and whenever the shop shows another planet (SelectMenu::
// refreshSpecial, which the first SpecialsEnable to run in a frame consumes).
#include "engine/Object.h"

class SpecialsEnable : public kel::Script<SpecialsEnable> {
 public:
  // One extra model per planet that has one.
  kel::ObjectRef planet07, planet08, planet10, planet11, planet13, planet14, planet16, planet17,
      planet18, planet19, planet20, planet21;

  void Start() override;
  void Update() override;

  // The model field of planet N, or null for a planet without one.
  kel::ObjectRef* ModelOf(int planet);

 private:
  void Apply();
};
