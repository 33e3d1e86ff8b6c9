#include "effects/RotateXYZ.h"

#include "engine/Scene.h"

void RotateXYZ::Update() {
  const float frame = scene().time().deltaTime() * 60.0f;
  // Three separate turns, x first: each one turns about the axes the one before left behind.
  object().Rotate({xSpeed * frame, 0.0f, 0.0f});
  object().Rotate({0.0f, ySpeed * frame, 0.0f});
  object().Rotate({0.0f, 0.0f, zSpeed * frame});
}
