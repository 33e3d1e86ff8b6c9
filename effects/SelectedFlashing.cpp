/*
 * Pulses a sprite's alpha from a stored colour: each frame it takes any restart request, applies
 * the colour, then steps it for the next frame.
 */
#include "effects/SelectedFlashing.h"

#include "effects/MaterialColor.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "menus/GUIManager.h"

namespace {

// Where a highlight's pulse starts: faint, so a newly lit item brightens into view.
constexpr float kStartAlpha = 0.1f;

}  // namespace

void SelectedFlashing::Start() {
  border = &object();
  if (auto* sprite = object().Get<kel::SpriteRenderer>()) color = sprite->color;
  color.a = kStartAlpha;
  Apply();
}

void SelectedFlashing::Update() {
  if (GUIManager::resetFlash) {
    // Brightens from here only while colorLow is at least 0.1, where Pulse turns the swing upward;
    // with a lower limit the old direction carries on.
    color.a = kStartAlpha;
    Apply();
    GUIManager::resetFlash = false;
  }
  Pulse(scene().time().deltaTime());
}

void SelectedFlashing::Apply() {
  if (!border) return;
  if (auto* sprite = border->Get<kel::SpriteRenderer>()) sprite->color = color;
}

void SelectedFlashing::Pulse(float dt) {
  Apply();
  materialcolor::Pulse(color, goDown, goUp, colorLow, colorHigh, materialcolor::Step(dt, speed));
}
