#include "effects/DestroyAfterTime.h"

#include "engine/Scene.h"

void DestroyAfterTime::Update() {
  timer += scene().time().deltaTime();
  if (timer > timer2) scene().Destroy(&object());
}
