/*
 * Captures the world rotation once and reapplies it after each frame's updates.
 */
#include "effects/FixRotation.h"

void FixRotation::Awake() {
  rotation = object().rotation();
}

void FixRotation::LateUpdate() {
  object().SetRotation(rotation);
}
