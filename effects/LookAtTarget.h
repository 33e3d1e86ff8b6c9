#pragma once
// Aims its object's forward axis (its own +z) at the object tagged "LookAtThis", keeping the
// world's up direction as up: a model that watches something.
#include "engine/Object.h"

class LookAtTarget : public kel::Script<LookAtTarget> {
 public:
  // Found at start: the first active object tagged "LookAtThis".
  kel::ObjectRef lookAtThis;
  // The object that turns; its own object, set at start.
  kel::ObjectRef thisThing;

  void Start() override;
  void Update() override;
};
