/*
 * Fades a stored copy of the colour and writes it back to the object.
 */
#include "effects/FadeAfterTime.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"

void FadeAfterTime::Start() {
  border = &object();
  color = materialcolor::Read(border.get());
  color.a = 1.0f;
}

void FadeAfterTime::Update() {
  if (!done) {
    const float dt = scene().time().deltaTime();
    timer += dt;
    // Applied before the step, so a negative alpha never reaches the object.
    materialcolor::Apply(border.get(), color);
    if (timer >= howLong) goDown = true;
    if (goDown) color.a -= materialcolor::Step(dt, speed);
    if (color.a < 0.0f) done = true;
  }
  if (done && border) scene().Destroy(border);
}
