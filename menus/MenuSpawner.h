#pragma once
// The menu's ring decoration and star fields: while the menu shows (ringsOn) the rings are on
// and both star fields sit at their menu place with the second one off; during a round and the
// tutorial the rings go, both fields drop by kDrop and the second one shows.
//
// Sits on any object that stays active; rings, stars and stars2 are the scene's.
#include "engine/Object.h"

class MenuSpawner : public kel::Script<MenuSpawner> {
 public:
  // The menu decoration is showing (off during a round and the tutorial).
  static inline bool ringsOn = true;

  // How far the star fields drop while the decoration is off.
  static constexpr float kDrop = 0.896f;

  kel::ObjectRef rings;
  kel::ObjectRef stars;
  kel::ObjectRef stars2;

  void Update() override;

  static void ResetStatics();
};
