#pragma once
// Makes its object breathe: the scale grows until it passes highScale, then shrinks until it is
// below lowScale, and so on. All three axes change together; the limits are read on y.
#include "engine/Object.h"

class ExpandContract : public kel::Script<ExpandContract> {
 public:
  // The object that breathes; its own object, set at start.
  kel::ObjectRef thingToShrink;
  bool grow = false;  // set at start: every object begins by growing
  bool shrink = false;
  // Scale change per 1/60 s: 0.002 is 0.12 a second.
  float speed = 0.002f;
  float lowScale = 0.0f;
  float highScale = 0.0f;

  void Start() override;
  void Update() override;
};
