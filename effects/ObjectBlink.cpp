/*
 * Alternates the sprite between shown and hidden by a timer that restarts at each change.
 */
#include "effects/ObjectBlink.h"

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {
void Show(const kel::ObjectRef& object, bool shown) {
  if (!object) return;
  if (auto* sprite = object->Get<kel::SpriteRenderer>()) sprite->visible = shown;
}
}  // namespace

void ObjectBlink::Start() {
  blinkingObject = &object();
}

void ObjectBlink::Update() {
  timer += scene().time().deltaTime();
  if (blinkOn && timer > timeOn) {
    Show(blinkingObject, false);
    timer = 0.0f;
    blinkOn = false;
  }
  // The timer just zeroed cannot pass a timeOff of 0, so one frame makes at most one change.
  if (!blinkOn && timer > timeOff) {
    Show(blinkingObject, true);
    timer = 0.0f;
    blinkOn = true;
  }
}
