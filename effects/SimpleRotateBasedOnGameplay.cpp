/*
 * Turns the object by scaled frame time, reading the direction afresh from playerSpinLeft in each
 * update.
 */
#include "effects/SimpleRotateBasedOnGameplay.h"

#include "engine/Scene.h"
#include "round/Gameplay.h"

void SimpleRotateBasedOnGameplay::Update() {
  const float direction = Gameplay::playerSpinLeft ? 60.0f : -60.0f;
  object().Rotate({0.0f, 0.0f, speed * scene().time().deltaTime() * direction});
}
