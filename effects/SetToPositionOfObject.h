#pragma once
// During a pause, keeps its object on the player's planet (the pause's highlight sits where the
// planet stopped). The planet's world position is written as the object's local position, so the
// object lands on the planet only when its parent, if any, sits at the origin unturned and
// unscaled.
#include "engine/Object.h"

class SetToPositionOfObject : public kel::Script<SetToPositionOfObject> {
 public:
  // The planet body (tag "PlayerActual"), looked up afresh each paused frame: rounds replace it.
  kel::ObjectRef targetObjectsPosition;
  // The object that follows; its own object, set at start.
  kel::ObjectRef objectToMove;

  void Start() override;
  void Update() override;
};
