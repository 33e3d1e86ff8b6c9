/*
 * Runs a launch splash from a timer: hold, fade, remove, with touch input blocked through a flag
 * shared with GUIManager.
 */
#include "effects/FadeInOutXL.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"

namespace {
constexpr int kLaunchesShown = 5;
constexpr float kHold = 2.0f;
constexpr float kShortest = 3.25f;
constexpr float kClear = 0.01f;
}  // namespace

void FadeInOutXL::Start() {
  border = &object();
  color = materialcolor::Read(border.get());
  color.a = 1.0f;
}

void FadeInOutXL::Remove() {
  GUIManager::disableTouch = false;
  if (border) scene().Destroy(border);
}

void FadeInOutXL::Update() {
  if (SaveManager::timesOpened > kLaunchesShown) {
    Remove();
    // Returning here keeps the flag from being set again after Remove cleared it.
    return;
  }
  GUIManager::disableTouch = true;
  const float dt = scene().time().deltaTime();
  timer += dt;
  materialcolor::Apply(border.get(), color);
  if (timer > kHold) {
    if (color.a <= colorLow) {
      goDown = false;
    } else if (goDown) {
      color.a -= materialcolor::Step(dt, speed);
    }
  }
  // With speed 1 and colorLow 0 the alpha runs out near 3 s, but the overlay waits for 3.25 s.
  if (color.a < kClear && timer > kShortest) Remove();
}
