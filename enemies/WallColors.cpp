#include "enemies/WallColors.h"

#include "engine/Blackboard.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace {
// Component by component: a colour is not a value the state dump can write whole.
const kel::Blackboard board{"WallColors",
                            {{"currentColor.r", WallColors::currentColor.r},
                             {"currentColor.g", WallColors::currentColor.g},
                             {"currentColor.b", WallColors::currentColor.b},
                             {"currentColor.a", WallColors::currentColor.a}}};
}  // namespace

void WallColors::ResetStatics() {
  board.Reset();
}

void WallColors::Start() {
  PickColor();
}

void WallColors::Update() {
  changeTimer += scene().time().deltaTime();
  // Per frame, not per second: the walls settle faster at high frame rates, and they finish
  // blending towards the last target while the game is paused.
  for (const kel::ObjectRef& wall : walls) {
    kel::SpriteRenderer* sprite = wall ? wall->Get<kel::SpriteRenderer>() : nullptr;
    if (!sprite) continue;
    sprite->color += (currentColor - sprite->color) * 0.15f;
  }
  if (changeTimer > changeTimer2) {
    PickColor();
    changeTimer = 0.0f;
  }
}

void WallColors::PickColor() {
  // An empty palette keeps the target as it is.
  if (colors.empty()) return;
  currentColor = colors[scene().looks().Range(0, static_cast<int>(colors.size()))];
}
