#pragma once
// Planet 16's extra object in the arena (its small black holes): on while planet 16 is the chosen
// planet, switched only at start and when a round is about to begin, so browsing the shop does not
// flicker it.
#include "engine/Object.h"

class SpecialBlackHoles : public kel::Script<SpecialBlackHoles> {
 public:
  // Request: match planet16 to the chosen planet. Set here at start and by the play button.
  static inline bool RefreshBlackHoles = false;
  static void ResetStatics();

  kel::ObjectRef planet16;

  void Start() override;
  void Update() override;
};
