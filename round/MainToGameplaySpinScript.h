#pragma once
// The hand-over into a round entered from the main menu: a copy of the menu's planet rises from
// the middle of the screen while it shrinks, and once it is out of sight the player's planet is
// created in its place (the round's reset leaves that planet to it).
//
// Scene contract: on the root of the "MainToGameplaySpinner" template, which the menus copy at
// (0, 0.9, 0); `player` names the planet template the round uses.
#include "engine/Object.h"

class MainToGameplaySpinScript : public kel::Script<MainToGameplaySpinScript> {
 public:
  kel::ObjectRef globe;   // this behaviour's own object, the flying menu planet
  kel::ObjectRef player;  // template: the player's planet

  void Start() override;
  void Update() override;
};
