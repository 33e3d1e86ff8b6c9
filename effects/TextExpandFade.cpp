#include "effects/TextExpandFade.h"

#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "menus/GUIManager.h"

void TextExpandFade::Start() {
  toFlicker = &object();
}

void TextExpandFade::Update() {
  const float dt = scene().time().deltaTime();
  timer += dt;
  // Scaled by the frame factor, so the pop-up reaches the same size at any frame rate (and holds
  // still in a pause, as its fade does).
  if (toFlicker) toFlicker->localScale += glm::vec3(speed * GUIManager::scaler);
  if (timer > timerMax) {
    textColor.a -= dt;
    Tint();
  }
  if (textColor.a <= 0.0f) scene().Destroy(toFlicker);
}

void TextExpandFade::Tint() {
  if (noText) {
    if (auto* sprite = object().Get<kel::SpriteRenderer>()) sprite->color = textColor;
  } else if (auto* text = object().Get<kel::TextRenderer>()) {
    text->color = textColor;
  }
}
