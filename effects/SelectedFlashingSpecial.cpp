/*
 * Pulses the own colour on unscaled time, taking restart requests from the flag shared with
 * GUIManager before applying and stepping.
 */
#include "effects/SelectedFlashingSpecial.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"
#include "menus/GUIManager.h"

namespace {
constexpr float kRestartAlpha = 0.1f;
}  // namespace

void SelectedFlashingSpecial::Start() {
  border = &object();
  color = materialcolor::Read(border.get());
  color.a = kRestartAlpha;
  materialcolor::Apply(border.get(), color);
}

void SelectedFlashingSpecial::Update() {
  if (GUIManager::resetFlash) {
    color.a = kRestartAlpha;
    materialcolor::Apply(border.get(), color);
    GUIManager::resetFlash = false;
  }
  materialcolor::Apply(border.get(), color);
  // With the default limits the restart at 0.1 lies below colorLow, so the first step turns the
  // swing upward.
  materialcolor::Pulse(color, goDown, goUp, colorLow, colorHigh,
                       materialcolor::Step(scene().time().unscaledDeltaTime(), speed));
}
