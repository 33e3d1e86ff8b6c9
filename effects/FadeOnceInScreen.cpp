/*
 * Update idles until the trigger callback sets startFade; from then on a timer runs the wait, the
 * fade and the removal.
 */
#include "effects/FadeOnceInScreen.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"

void FadeOnceInScreen::Start() {
  fadeThisObject = &object();
  color = materialcolor::Read(fadeThisObject.get());
  color.a = 1.0f;
}

void FadeOnceInScreen::Update() {
  if (!startFade) return;
  if (!done) {
    const float dt = scene().time().deltaTime();
    // Counts from the touch, since the early return holds the timer still until then.
    timer += dt;
    materialcolor::Apply(fadeThisObject.get(), color);
    if (timer >= howLongBeforeFadeStarts) goDown = true;
    if (goDown) color.a -= materialcolor::Step(dt, howFastObjectFades);
    if (color.a < 0.0f) done = true;
  }
  if (done && fadeThisObject) scene().Destroy(fadeThisObject);
}

void FadeOnceInScreen::OnTriggerEnter2D(kel::Object& other) {
  if (startFade || !other.CompareTag("ScreenBounds")) return;
  startFade = true;
  // Only the first box is switched off; other shapes and further boxes are left as they are.
  for (kel::TriggerVolume* volume : object().GetAll<kel::TriggerVolume>()) {
    if (volume->shape != kel::TriggerVolume::Shape::Box) continue;
    temp = volume;
    volume->enabled = false;
    break;
  }
}
