#include "effects/FadeInAfterTime.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"

void FadeInAfterTime::Start() {
  border = &object();
  color = materialcolor::Read(border.get());
  color.a = 0.0f;
  // Clear at once, so the object never shows at its built alpha before its first frame.
  materialcolor::Apply(border.get(), color);
}

void FadeInAfterTime::Update() {
  if (done) return;
  const float dt = scene().time().deltaTime();
  timer += dt;
  materialcolor::Apply(border.get(), color);
  if (timer >= howLong) goDown = true;
  if (goDown) color.a += materialcolor::Step(dt, speed);
  if (color.a > max) done = true;
}
