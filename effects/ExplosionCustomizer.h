#pragma once
// A blast that grows evenly to a size and vanishes: each axis of the own object's scale grows by
// `speed` per 1/60 s, and the object is removed in the first frame that finds its y scale above
// highScale. Whatever the object carries grows with it, trigger volumes included, so a blast
// reaches further the longer it lives.
#include "engine/Object.h"

class ExplosionCustomizer : public kel::Script<ExplosionCustomizer> {
 public:
  kel::ObjectRef thingToShrink;  // the own object, found at start
  bool grow = true;
  bool destroy = false;
  float speed = 0.002f;  // per 1/60 s: 0.12 a second
  float highScale = 1.0f;

  void Start() override;
  void Update() override;
};
