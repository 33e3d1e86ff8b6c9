/*
 * Turns the object by scaled frame time: speed 1 gives 60 degrees a second.
 */
#include "effects/SimpleRotate.h"

#include "engine/Scene.h"

void SimpleRotate::Update() {
  object().Rotate({0.0f, 0.0f, speed * scene().time().deltaTime() * 60.0f});
}
