/*
 * Copies the tagged planet's position onto the object in paused frames; in other frames it leaves
 * the object alone.
 */
#include "effects/SetToPositionOfObject.h"

#include "engine/Scene.h"
#include "round/Gameplay.h"

void SetToPositionOfObject::Start() {
  objectToMove = &object();
}

void SetToPositionOfObject::Update() {
  if (!Gameplay::isPaused) return;
  targetObjectsPosition = scene().FindWithTag("PlayerActual");
  if (!targetObjectsPosition || !objectToMove) return;
  objectToMove->localPosition = targetObjectsPosition->position();
}
