#include "effects/ExplosionCustomizer.h"

#include "engine/Scene.h"

void ExplosionCustomizer::Start() {
  thingToShrink = &object();
  grow = true;
}

void ExplosionCustomizer::Update() {
  if (grow) {
    glm::vec3& s = object().localScale;
    if (s.y > highScale) {
      grow = false;
      destroy = true;
      scene().Destroy(&object());
    } else {
      // Scaled frame time: the blast takes as long at any frame rate, and waits out a pause.
      s += glm::vec3(speed * scene().time().deltaTime() * 60.0f);
    }
  }
  if (destroy) scene().Destroy(&object());
}
