#include "effects/ExpandContract.h"

#include "engine/Scene.h"

void ExpandContract::Start() {
  thingToShrink = &object();
  grow = true;
}

void ExpandContract::Update() {
  if (!thingToShrink) return;
  glm::vec3& scale = thingToShrink->localScale;
  const glm::vec3 step(speed * scene().time().deltaTime() * 60.0f);
  if (grow) {
    if (scale.y <= highScale) {
      scale += step;
    } else {
      // Past the top it turns in the same frame: the shrinking below already takes a step.
      grow = false;
      shrink = true;
    }
  }
  if (shrink) {
    // At the bottom the turning frame leaves the scale alone; growing starts next frame.
    if (scale.y < lowScale) {
      grow = true;
      shrink = false;
    } else {
      scale -= step;
    }
  }
}
