#include "effects/SelectedFlashing.h"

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
  const float step = dt / speed;
  if (color.a <= colorLow) {
    goDown = false;
    goUp = true;
  }
  if (color.a >= colorHigh) {
    goDown = true;
    goUp = false;
    color.a -= step;
  } else if (goDown) {
    color.a -= step;
  }
  if (goUp) color.a += step;
}
