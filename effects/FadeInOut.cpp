#include "effects/FadeInOut.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"

void FadeInOut::Start() {
  border = &object();
  // Fully opaque from the first frame on; the own colour keeps its alpha until then.
  color = materialcolor::Read(border.get());
  color.a = 1.0f;
}

void FadeInOut::Update() {
  materialcolor::Apply(border.get(), color);
  materialcolor::Pulse(color, goDown, goUp, colorLow, colorHigh,
                       materialcolor::Step(scene().time().deltaTime(), speed));
}
