#pragma once
// Blinks a sprite: shown for timeOn seconds, hidden for timeOff seconds, over and over. With
// both at 0 it changes every frame. On game time.
//
// Sits on an object with a sprite.
#include "engine/Object.h"

class ObjectBlink : public kel::Script<ObjectBlink> {
 public:
  kel::ObjectRef blinkingObject;  // the own object, set at start
  float timeOn = 0.0f;
  float timeOff = 0.0f;
  bool blinkOn = true;
  float timer = 0.0f;

  void Start() override;
  void Update() override;
};
