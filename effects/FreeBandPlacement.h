#pragma once
// Puts a piece of the round screen in the free band above or below the arena on a portrait
// screen. The camera fits the rings' circle to the shorter side, so a tall screen has empty sky
// above and below them; the score, the best score and the end screen's buttons move there
// instead of lying over the rings. On a landscape (or nearly square) screen the piece stays at
// its layout's place.
//
// The piece is moved only while it stands at its layout's place or where this put it: the round
// also moves the score (into the swollen hole at its end), and such a move is left alone until
// the round puts it back.
//
// Scene contract: on the piece itself; `landscapeY` is its local y in the layout; its parent
// stands at the camera's centre. The main camera sizes itself with fitRadius.
#include "engine/Object.h"

class FreeBandPlacement : public kel::Script<FreeBandPlacement> {
 public:
  float landscapeY = 0.0f;
  // +1 the band above the arena, -1 the one below.
  float side = -1.0f;
  // Where across the band, from the arena's edge (0) to the screen's (1).
  float into = 0.5f;

  void LateUpdate() override;
  // The local y the piece takes on the current screen.
  float PlacedY() const;

 private:
  float placed_ = 0.0f;
  bool moved_ = false;
};
